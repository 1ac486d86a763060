/*
 * Runs the sensor's commands as timed exchanges over the current byte transport. run() refuses
 * what may not go, hjbe_request() turns the command into bytes and an expected reply length, and
 * exchange() sends them, retries and puts the answer on the panel. log() takes the same route and
 * passes the reading to append_hjbelog(). reopen() sets up the borrowed port and closing() gives
 * it back; busy_ keeps a second command out, since events run during the wait.
 */
#include "remote/hjbe_console.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/command.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "remote/borrowed_port.h"

#include <QFileInfo>

namespace zelk {

namespace {

constexpr char kBreak[] = "\r\n";
constexpr qsizetype kEchoLength = 3;

// Both limits are themselves allowed. For Cal Ref, 2300 gives an empty result, while 2299 gives
// three lines: "Cal Ref Error", "Entered mV value is too low" and "Range is 2300 to 2500".
QByteArray range_fault(const char* what, qint64 value, qint64 low, qint64 high) {
    if (value >= low && value <= high) return {};
    return QByteArray(what) + kBreak + "Entered mV value is too " + (value < low ? "low" : "high") +
           kBreak + "Range is " + QByteArray::number(low) + " to " + QByteArray::number(high);
}

// The status bar's link text after a port that did not open.
void show_port_failure() {
    Publics& p = app().publics;
    p.sys_status = p.commmessage;
    app().display().set_status_text("  " + p.sys_status);
}

} // namespace

// The reply length counts the whole answer, including the characters that exchange() drops before
// showing it, so it must match to the byte. The value is not checked here; run() calls
// hjbe_value_fault() first.
HjbeRequest hjbe_request(HjbeCommand command, qint64 value) {
    switch (command) {
    case HjbeCommand::ZeroPoint:
        return {"L", {}, 25, "Setting HJ-BE Zero Point"};
    case HjbeCommand::HighPoint:
        return {"H", {}, 26, "Setting HJ-BE High Point"};
    case HjbeCommand::Calibrate:
        return {kCalibrateConfirmation, {}, 114, "Calibrating HJ-BE"};
    case HjbeCommand::Read:
    case HjbeCommand::Log:
        return {"R", {}, 115, "Reading HJ-BE"};
    case HjbeCommand::DiagnosticRead:
        return {"Z", {}, 300, "Reading HJ-BE"};
    case HjbeCommand::Set250:
        return {"S00250", {}, 28, "Setting 250"};
    case HjbeCommand::Set500:
        return {"S00500", {}, 28, "Setting 500"};
    case HjbeCommand::Set1000:
        return {"S01000", {}, 28, "Setting 1000"};
    case HjbeCommand::Set1500:
        return {"S01500", {}, 28, "Setting 1500"};
    case HjbeCommand::Set2000:
        return {"S02000", {}, 28, "Setting 2000"};
    case HjbeCommand::D2aFull:
        return {"F", {}, 63, "Setting D2a to Full for 1 min"};
    case HjbeCommand::CalRef:
        return {"K", QByteArray::number(value), 34,
                "Setting Cal Ref to " + QByteArray::number(value)};
    case HjbeCommand::OutputSpan:
        // The span is padded to four digits, so 500 goes out as "O" and then "0500". The range
        // check keeps it at 2425 or less, so it never needs a fifth digit.
        return {"O", QByteArray::number(value).rightJustified(4, '0'), 41,
                "Setting Span to " + QByteArray::number(value)};
    case HjbeCommand::Version:
        return {"V", {}, 23, {}, true};
    }
    return {};
}

QByteArray hjbe_value_fault(HjbeCommand command, qint64 value) {
    if (command == HjbeCommand::CalRef) return range_fault("Cal Ref Error", value, 2300, 2500);
    if (command == HjbeCommand::OutputSpan) return range_fault("Set Span Error", value, 500, 2425);
    return {};
}

// The steps are chained with &&, so the first failure stops the rest and its text goes to
// errormessage, which log() then shows. The reading is cut to 112 bytes, the width of the field
// "r".
bool append_hjbelog(const QDateTime& when, const QByteArray& shown) {
    const QString path = writable_program_file("hjbelog.dbf");
    dbf::Table t;
    const bool opened =
        QFileInfo::exists(path)
            ? t.open(path)
            : t.create(path, {dbf::typed_field("datetime", dbf::FieldType::DateTime),
                              dbf::character_field("r", 112)});
    const bool ok = opened && t.append_blank() && t.replace("datetime", dbf::Value(when)) &&
                    t.replace("r", dbf::Value(shown.left(112))) && t.close();
    if (!ok) app().publics.errormessage = t.error().toLocal8Bit();
    return ok;
}

HjbeConsole::HjbeConsole() {
    // The name is joined on without a separator, so folder_exe has to end with one.
    log_offered_ = QFileInfo::exists(app().publics.folder_exe + "diagnostic.on");
    reopen(1, true);
}

HjbeConsole::~HjbeConsole() {
    closing();
}

void HjbeConsole::show(const QByteArray& text) {
    panel_ = text;
    if (changed) changed();
}

// The port is closed before its number changes and opened again afterwards. With settings_too
// false it keeps the line settings it already had, so a port choice stays at what the constructor
// set. port_ takes the new number even when opening fails, and link_hint() names that number.
bool HjbeConsole::reopen(qint64 port, bool settings_too) {
    CommPort& comm = borrowed_port();
    comm.close();
    comm.set_port(port);
    if (settings_too) comm.set_settings("19200,n,8,1");
    port_ = port;
    const bool opened = open_comm_port(comm, 1);
    set_port_choice_failed(!opened);
    if (!opened) show_port_failure();
    return opened;
}

bool HjbeConsole::choose_port(qint64 port) {
    if (busy_ || port < 1 || port > kHjbePorts) return false;
    const bool opened = reopen(port, false);
    show(opened ? "Comm " + QByteArray::number(port) + " Ready" : app().publics.commmessage);
    return opened;
}

// Returns true with the answer in shown, or false after the last try with shown left untouched.
// The Exchange object lives across all the tries, not one per try.
bool HjbeConsole::exchange(const HjbeRequest& request, QByteArray& shown) {
    if (!request.progress.isEmpty()) show(request.progress);
    Exchange held;
    SerialTransport& t = held.t();
    for (int attempt = 1; attempt <= kHjbeTries; ++attempt) {
        // Late bytes from an earlier try would otherwise count towards this reply's exact length.
        t.ClearSerialBuff();
        for (char c : request.letter)
            t.PutSerialChar(QByteArray(1, c));
        if (!request.digits.isEmpty()) t.PutSerialStr(request.digits);
        pump_events();
        // The wait ends at the expected length or beyond it, but only an exact count is accepted
        // below. With 25 expected, 26 waiting bytes end the wait at once and the try fails, while
        // 24 use up the full two seconds.
        wait_until([&] { return t.inbuffercount() >= request.reply; }, kHjbeReplyMs);
        if (t.inbuffercount() == request.reply) {
            const QByteArray reply = t.GetSerialStr();
            // A 25-byte Zero Point reply is shown as its last 22 bytes; a Version reply is shown
            // complete.
            shown = request.whole_reply ? reply : reply.mid(kEchoLength);
            show(shown);
            return true;
        }
        show(QByteArray("No response from HJ-BE") + kBreak + "Retry " +
             QByteArray::number(attempt) + kBreak + "Please wait...");
    }
    show(QByteArray("No response from HJ-BE") + kBreak + "After 5 Attempts" + link_hint());
    return false;
}

QByteArray HjbeConsole::link_hint() const {
    // The console prepares the serial port, but the commands go over the current link.
    const TransportKind kind = app().transport_kind;
    if (kind == TransportKind::Serial) return {};
    const QByteArray link = kind == TransportKind::Usb   ? "the USB cable"
                            : kind == TransportKind::Tcp ? "the TCP/IP link"
                                                         : "no link";
    const QByteArray port = "Comm " + QByteArray::number(port_);
    return kBreak + QByteArray("The commands went over ") + link + ", not " + port + "." + kBreak +
           "Choose RS232 in the main window's Connection and press Connect, then try again.";
}

bool HjbeConsole::run(HjbeCommand command) {
    if (busy_) return false;
    if (command == HjbeCommand::Calibrate && !calibrate_enabled()) return false;
    // log() tests and sets busy_ itself, so it has to be called before the flag is taken here.
    if (command == HjbeCommand::Log) return log();
    // Commands other than Cal Ref and Output Span get the span too, but neither the range check
    // nor the request uses it for them.
    const qint64 value = command == HjbeCommand::CalRef ? reference_ : span_;
    if (const QByteArray fault = hjbe_value_fault(command, value); !fault.isEmpty()) {
        show(fault);
        return false;
    }
    if (!port_free_for_exchange()) return false;
    // The flag must be up before exchange() runs events, or a button press or the log timer could
    // start a second exchange inside this one.
    const BusyFlag busy(busy_);
    QByteArray shown;
    if (!exchange(hjbe_request(command, value), shown)) return false;
    // exchange() has already reported the panel change, but before the flags below are set. A
    // second report is therefore needed when this command completes the pair and Calibrate becomes
    // available.
    const bool enabled = calibrate_enabled();
    if (command == HjbeCommand::ZeroPoint) zero_set_ = true;
    if (command == HjbeCommand::HighPoint) high_set_ = true;
    if (calibrate_enabled() != enabled && changed) changed();
    return true;
}

bool HjbeConsole::log() {
    if (busy_ || !log_offered_ || !port_free_for_exchange()) return false;
    const BusyFlag busy(busy_);
    QByteArray shown;
    if (!exchange(hjbe_request(HjbeCommand::Log), shown)) return false;
    if (append_hjbelog(current_clock().now(), shown)) return true;
    // The reading stays on the panel with the reason under it, so a failed write doesn't lose what
    // the sensor said.
    show(shown + kBreak + "Not logged: " + app().publics.errormessage);
    return false;
}

// Both the window's close event and the destructor come here; closed_ makes the second call do
// nothing.
void HjbeConsole::closing() {
    if (closed_) return;
    closed_ = true;
    hand_back_port();
}

} // namespace zelk
