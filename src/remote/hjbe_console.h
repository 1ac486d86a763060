// The logic of `zelk_cal_hj-be` ("Calibrate HJ-BE Water Height"): a technician's console for
// the HJ-BE water-level sensor. Every exchange goes through the current byte transport; the
// console also prepares the borrowed port `comm` for the sensor (port 1 at 19200 at opening,
// another port by the port choice) and hands it back to the logger's settings when it closes.
//
// An exchange: up to 5 tries, each discarding received input, sending the command, and waiting
// (events running) up to 2 s for the reply's exact length; a reply one character short or long
// is a failed try. Progress and answers go to the console's panel; when the last try failed
// while the current link was not the serial port, the panel names that link and what to choose.
//
// One exchange at a time: a command asked for while one waits (a press, the log timer) does
// nothing, and comm_port_in_use is held for each exchange.
//
// With "diagnostic.on" in the program folder the console offers "Log": a reading each minute
// appended to the table `hjbelog` (`datetime`, `r`) of the program folder, or of the data
// tree's folder of such tables when the program folder takes no new files.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <functional>

namespace zelk {

inline constexpr int kHjbeTries = 5;
inline constexpr qint64 kHjbeReplyMs = 2000;
inline constexpr qint64 kHjbeLogMs = 60000;
inline constexpr qint64 kHjbePorts = 8;
// The word the sensor wants before it recalculates its calibration, sent letter by letter.
inline constexpr char kCalibrateConfirmation[] = "CAL";

enum class HjbeCommand {
    ZeroPoint,
    HighPoint,
    Calibrate,
    Read,
    DiagnosticRead,
    Set250,
    Set500,
    Set1000,
    Set1500,
    Set2000,
    D2aFull,
    CalRef,
    OutputSpan,
    Version,
    Log
};

// What a command sends, how long its reply is and what the panel shows first.
struct HjbeRequest {
    QByteArray letter; // sent with one PutSerialChar per character
    QByteArray digits; // sent after it with one PutSerialStr (Cal Ref, Set Output Span)
    qsizetype reply = 0;
    QByteArray progress;      // empty: the panel keeps its text
    bool whole_reply = false; // shown as it came (Version); others drop their first 3
};
// The request of `command`; `value` is the reference or span box for Cal Ref and Output Span.
HjbeRequest hjbe_request(HjbeCommand command, qint64 value = 0);

// The range check of Cal Ref (2300-2500 mV) and Set Output Span (500-2425 mV): the panel's
// error text, or empty when the value may go.
QByteArray hjbe_value_fault(HjbeCommand command, qint64 value);

class HjbeConsole {
  public:
    // Opening: `comm` on port 1 at "19200,n,8,1"; both calibration flags false.
    HjbeConsole();
    ~HjbeConsole();
    HjbeConsole(const HjbeConsole&) = delete;
    HjbeConsole& operator=(const HjbeConsole&) = delete;

    QByteArray panel() const { return panel_; }
    qint64 port() const { return port_; }
    qint64 reference() const { return reference_; }
    void set_reference(qint64 mv) { reference_ = mv; }
    qint64 span() const { return span_; }
    void set_span(qint64 mv) { span_ = mv; }
    bool calibrate_enabled() const { return zero_set_ && high_set_; }
    // "diagnostic.on" lay in the program folder when the console opened.
    bool log_offered() const { return log_offered_; }
    bool busy() const { return busy_; }

    // A command button. True when the sensor answered.
    bool run(HjbeCommand command);
    // "Log": the exchange, and on success a record in hjbelog. False without "diagnostic.on".
    bool log();
    // The port choice (1-8).
    bool choose_port(qint64 port);
    // Whatever closes the window: the port goes back to the logger's settings (once).
    void closing();

    // Told after every change of the panel or the flags.
    std::function<void()> changed;

  private:
    bool exchange(const HjbeRequest& request, QByteArray& shown);
    void show(const QByteArray& text);
    bool reopen(qint64 port, bool settings_too);
    // After the last try, when the current link is not the serial port: what it was and what
    // to choose.
    QByteArray link_hint() const;

    QByteArray panel_;
    qint64 port_ = 1;
    qint64 reference_ = 0;
    qint64 span_ = 0;
    bool zero_set_ = false;
    bool high_set_ = false;
    bool log_offered_ = false;
    bool busy_ = false;
    bool closed_ = false;
};

// Appends a reading to hjbelog (app/folders.h writable_program_file; made when it is
// missing). False, with errormessage, when the table cannot be written.
bool append_hjbelog(const QDateTime& when, const QByteArray& shown);

} // namespace zelk
