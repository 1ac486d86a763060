// The logic of `progff` ("FF Setup"): a console for a dodez ivuvuza attached straight to a
// serial port (options.comport; port 1 when that is not 1-8), at 9600 baud with DTR and RTS on,
// spoken to on the borrowed port `comm`.
//
// Read: "R"; a flasher that was asleep first answers "?", and the request goes again (at most
// kAsleepAnswers times, so a flasher that only ever says "?" ends the read). A reply of 66 to
// 85 characters holds five fields of 13 characters: the current temperature, then the trigger
// temperatures of slots 1-4, each value in characters 5-9 of its field.
// Write, per slot: the slot digit, "=", the temperature with one decimal, each character alone
// with a 10 ms pause after the digit, the "=" and every character of the value, then a
// carriage return; "OK" within 0.1 s, up to three tries.
//
// Every wait lets events through; comm_port_in_use is held meanwhile, and a read or write asked
// for while one runs (the Auto timer, a press) does nothing. Closing hands the port back to the
// logger's settings.
#pragma once

#include <QByteArray>

#include <array>
#include <optional>

namespace zelk {

inline constexpr int kFfSlots = 4;
inline constexpr qsizetype kFfShortestReply = 66;
inline constexpr qsizetype kFfLongestReply = 85;
inline constexpr qint64 kFfReadMs = 2000;
inline constexpr qint64 kFfCharPauseMs = 10;
inline constexpr qint64 kFfOkMs = 100;
inline constexpr int kFfWriteTries = 3;
inline constexpr int kAsleepAnswers = 5;
inline constexpr qint64 kFfAutoMs = 2000;
inline constexpr double kTriggerHighest = 70;
inline constexpr double kTriggerLowest = -30;

// What a user types into a slot box, brought within -30 to 70.
double clamp_trigger(double degrees);
// The number at the start of `text` as the console reads it: leading blanks skipped, an
// optional sign, digits with at most one point; stops at the first character that cannot
// continue it; 0 when there is none.
double leading_number(QByteArrayView text);

struct FfReading {
    double current = 0;
    std::array<double, kFfSlots> triggers{};
};
// The five fields of a reply (of at least 65 characters).
FfReading parse_ff_reply(const QByteArray& reply);
// The reply's fault box text: "Error - No data received", "Error - too short", "Error - too
// long"; nothing for a reply of acceptable length.
std::optional<QByteArray> ff_reply_fault(const QByteArray& reply);

// A slot's value as it goes out: one decimal, no leading blanks (70 -> "70.0"); nothing for a
// value that does not fit the five characters of the field.
std::optional<QByteArray> trigger_text(double degrees);

class FfConsole {
  public:
    // Opening: the port set up, then 0.2 s.
    FfConsole();
    ~FfConsole();
    FfConsole(const FfConsole&) = delete;
    FfConsole& operator=(const FfConsole&) = delete;

    qint64 port() const { return port_; }
    double current() const { return reading_.current; }
    double trigger(int slot) const { return reading_.triggers[size_t(slot - 1)]; }
    // A typed value (clamped).
    void type_trigger(int slot, double degrees);

    // "Read Alarm Trigger Temperatures from FF". True when the boxes got a reply.
    bool read();
    // "Write Alarm Trigger Temperatures to FF". True when all four slots said "OK".
    bool write();
    bool write_enabled() const { return write_enabled_; }
    bool busy() const { return busy_; }
    // Whatever closes the window: the port goes back to the logger's settings (once).
    void closing();

  private:
    std::optional<QByteArray> collect_reply();
    bool write_slot(int slot, const QByteArray& text);

    qint64 port_ = 1;
    FfReading reading_;
    bool write_enabled_ = false;
    bool busy_ = false;
    bool closed_ = false;
};

} // namespace zelk
