/*
 * Carries out the commands of the module windows on the remote-module bus and words their outcome.
 * A command passes the field check where there is one, then the test that the port is free, then
 * goes out through remote_answer(), whose empty result means a failed exchange. Numbers arrive as
 * the windows show them, counted from 1, and become bus numbers by taking off 1 just before
 * sending. ModuleScan holds the one piece of state, a busy flag that keeps a second scan from
 * starting inside the first and lets a stop request through only while one runs.
 */
#include "remote/remote_bus.h"

#include "app/app.h"
#include "app/publics.h"
#include "remote/borrowed_port.h"

#include <algorithm>

namespace zelk {

namespace {

RemoteBox warning(const QByteArray& text) {
    return show_box({text, kRemoteTitle, MessageIcon::Warning});
}

RemoteBox information(const QByteArray& text) {
    return show_box({text, kRemoteTitle, MessageIcon::Information});
}

// Turns a count of tenths into text, with an offset taken off after the division: 126 gives
// "12.6", and 550 with minus 30 gives "25.0".
QByteArray tenths(qint64 value, double minus = 0) {
    return QByteArray::number(double(value) / 10.0 - minus, 'f', 1);
}

// A field that gives no bus address, channel or byte ends the send before anything goes out.
std::optional<QByteArray> field_fault(TestCommand command, const TestValues& v) {
    const qint64 address = v[0], channel = v[1], mode = v[2], next = v[3];
    if (address - 1 < 0) return "Address Error";
    switch (command) {
    case TestCommand::ReadStatus:
    case TestCommand::ReadData:
    case TestCommand::WriteAddress:
        // The three commands share these checks, so fields hidden for a command are tested as
        // well. The presets from test_fields() for hidden fields (16, 0 and 1) pass them.
        if (channel - 1 < 0) return "Channel Error";
        if (mode < 0) return "Mode Error";
        if (next - 1 < 0) return "New Address Error";
        return std::nullopt;
    case TestCommand::ReadFunction:
        if (channel < 0) return "Function Number Error";
        return std::nullopt;
    case TestCommand::WriteFunction:
        if (channel < 0) return "Function Number Error";
        // 65535 is the largest value that fits the two bytes written, 255 + 256 * 255.
        if (mode < 0 || mode > 65535) return "Function Data Error";
        return std::nullopt;
    case TestCommand::ReadBattery:
    case TestCommand::ReadTemperature:
        return std::nullopt;
    }
    return std::nullopt;
}

// Clamps before narrowing, since a plain cast could wrap a huge entry into a valid number:
// 4294967297 would become 1, but here gives 1048576. That bound times 16 still fits an int, as the
// mode bytes need.
int as_int(qint64 n) {
    // Beyond any byte either way: the command's own check refuses it.
    return int(std::clamp<qint64>(n, -1, 1 << 20));
}

} // namespace

RemoteBox show_box(const RemoteBox& box) {
    app().display().message_box(box.text, box.title, box.icon);
    return box;
}

bool remote_modules_reachable() {
    TableAccess& t = app().tables();
    // The order matters: a record that is not live gets the connection message whatever its
    // hasremote says.
    const char* fault = nullptr;
    if (!t.field("master", "live").toBool())
        fault = "Remote Modules are only accessable throught a 'Connected Logger'";
    else if (!t.field("master", "hasremote").toBool())
        fault = "This Logger does not support Remote Modules";
    if (!fault) return true;
    show_box({fault, "No Remote Modules", MessageIcon::Warning});
    return false;
}

bool write_done(const std::optional<qint64>& answer) {
    return answer && *answer != kRemoteNoAnswer;
}

std::optional<qint64> module_reading(const std::optional<qint64>& answer) {
    if (!write_done(answer)) return std::nullopt;
    return answer;
}

QByteArray answer_text(const std::optional<qint64>& answer) {
    return QByteArray::number(answer.value_or(kRemoteNoAnswer));
}

QByteArray module_version(qint64 status) {
    // Four bits give 0 to 15, so versions run from 1.0 to 2.5. A status of 0x53 has 5 here and
    // reads "1.5".
    const int v = int((status >> 4) & 0x0F);
    return QByteArray::number((v + 10) / 10.0, 'f', 1);
}

QByteArray module_line(int module, qint64 status) {
    QByteArray line =
        "Module Address " + QByteArray::number(module) + "   Ver " + module_version(status);
    TableAccess& t = app().tables();
    // The low four bits are the type code, 3 for a status of 0x53. It is looked up only if the
    // catalogue is open; a closed table and a missing code both end in "Type Unknown".
    const double type = double(status & 0x0F);
    if (t.is_open("remote_types") && t.locate("remote_types", "typeid", type))
        line += "   Type " + t.field("remote_types", "type").toByteArray().trimmed() +
                "   Available Channels  " +
                t.field("remote_types", "channels").toByteArray().trimmed();
    else
        line += " Type Unknown";
    return line + "\r";
}

QByteArray module_list(const RemoteStatus& status,
                       const std::function<void(const QByteArray&)>& grown) {
    QByteArray list;
    for (size_t i = 0; i < status.size(); ++i) {
        if (status[i] == kRemoteNoAnswer) continue;
        // The index is the bus address, so status[2] is listed as module 3. Silent modules are
        // skipped without shifting the numbers of later ones.
        list += module_line(int(i) + 1, status[i]);
        // Passes the whole list so far, not just the new line, so the receiver can replace its
        // text. It is not called at all when no module answered.
        if (grown) grown(list);
    }
    return list;
}

bool ModuleScan::look_for_modules(const std::function<void(const QByteArray&)>& show,
                                  bool scanning_text) {
    // False is kept for the failed precondition, on which the status window closes. A scan already
    // running or a port in use gives true, so the window stays open.
    if (busy_) return true;
    if (!remote_modules_reachable()) return false;
    if (!port_free_for_exchange()) return true;
    const BusyFlag busy(busy_);
    if (scanning_text) show("Scanning for Remote Modules...");
    scanremotes();
    // Clears the scanning text first, because module_list() calls show only for modules that
    // answered and the text would otherwise remain after an empty scan.
    show("");
    module_list(remotestatus(), show);
    return true;
}

void ModuleScan::stop_scan() {
    // The flag is shared by the application, so it is raised only during this object's own scan
    // and not left set for some other operation.
    if (busy_) app().publics.bailoutflag = true;
}

bool change_remote_address(int current, int next) {
    if (!port_free_for_exchange()) return false;
    // Both numbers lose 1 on the way: moving module 3 to 7 sends "E" to bus address 2 with data 6.
    const bool done = write_done(remote_answer(current - 1, kModuleItself, 0, "E", next - 1));
    if (done)
        information("Address Change Passed");
    else
        warning("Address Change Failed");
    return done;
}

QByteArray test_command_caption(TestCommand command) {
    // Indexed by the enum value, so the captions must keep the order of TestCommand and their
    // number must match kTestCommands.
    static const char* const kCaptions[kTestCommands] = {
        "M (Read Status)",   "R (Read Data)", "V (Read Function)", "E (Write Address)",
        "N (Write Function", "Read Battery",  "ReadTemperature"};
    return kCaptions[int(command)];
}

std::array<TestField, 4> test_fields(TestCommand command) {
    std::array<TestField, 4> f;
    f[0] = {true, "Address", std::nullopt};
    switch (command) {
    case TestCommand::ReadStatus:
        // Hidden fields get values too, because field_fault() may test them. The Address carries
        // no value, so what the user typed survives a change of command.
        f[1] = {false, "Channel", 16};
        f[2] = {false, "Mode", 0};
        f[3] = {false, "New Address", 1};
        break;
    case TestCommand::ReadData:
        f[1] = {true, "Channel", 1};
        f[2] = {true, "Mode", 0};
        f[3] = {false, "New Address", 1};
        break;
    case TestCommand::ReadFunction:
        f[1] = {true, "Function Number", 1};
        f[2] = {false, "Mode", 0};
        f[3] = {false, "New Address", 1};
        break;
    case TestCommand::WriteAddress:
        f[1] = {false, "Channel", 16};
        f[2] = {false, "Mode", 0};
        f[3] = {true, "New Address", 1};
        break;
    case TestCommand::WriteFunction:
        f[1] = {true, "Function Number", 1};
        f[2] = {true, "Function Data", 1};
        f[3] = {false, "New Address", 1};
        break;
    case TestCommand::ReadBattery:
    case TestCommand::ReadTemperature:
        f[1] = {false, "Channel", 16};
        f[2] = {false, "Mode", 0};
        f[3] = {false, "New Address", 1};
        break;
    }
    return f;
}

RemoteBox send_test_command(TestCommand command, const TestValues& v) {
    if (const auto fault = field_fault(command, v)) return warning(*fault);
    // With the port in use nothing is sent, and the empty box returned has not been shown here.
    if (!port_free_for_exchange()) return {};
    const int bus = as_int(v[0] - 1);
    switch (command) {
    case TestCommand::ReadStatus: {
        const auto answer = remote_answer(bus, kModuleItself, 0, "M", 0);
        // Only a failed exchange is an error here; an answer of 65535 is shown as the number it
        // is.
        return answer ? information(QByteArray::number(*answer)) : warning("Read Error");
    }
    case TestCommand::ReadData: {
        // The mode goes into the upper half of the mode byte: channel 3 with mode 2 sends channel
        // 2 and mode byte 32.
        const auto answer = remote_answer(bus, as_int(v[1] - 1), as_int(v[2]) * 16, "R", 0);
        return answer ? information(QByteArray::number(*answer)) : warning("Read Error");
    }
    case TestCommand::ReadFunction: {
        // Function 5 lies in registers 10 and 11, which are chosen by mode bytes 160 and 176.
        const int reg = as_int(2 * v[1]);
        // 65535 in either half is no reading, as for a calibration read.
        const auto low =
            module_reading(remote_answer(bus, kModuleItself, register_mode(reg), "V", 0));
        const auto high =
            module_reading(remote_answer(bus, kModuleItself, register_mode(reg + 1), "V", 0));
        if (!low || !high) return warning("Read Error");
        // The low byte comes from the even register: low 44 and high 1 give 44 + 256 = 300.
        return information("Good Read " + QByteArray::number(*low + 256 * *high));
    }
    case TestCommand::WriteAddress: {
        const auto answer = remote_answer(bus, kModuleItself, 0, "E", as_int(v[3] - 1));
        return write_done(answer) ? information(QByteArray::number(*answer))
                                  : warning("Address Change Failed");
    }
    case TestCommand::WriteFunction: {
        const int reg = as_int(2 * v[1]);
        // The low byte goes first: 300 is written as 44, then 1. The second write goes out even if
        // the first failed, and the box shows both answers, so a half-written setting can be seen.
        const auto first =
            remote_answer(bus, kModuleItself, register_mode(reg), "N", int(v[2] % 256));
        const auto second =
            remote_answer(bus, kModuleItself, register_mode(reg + 1), "N", int(v[2] / 256));
        const QByteArray values = answer_text(first) + "   " + answer_text(second);
        return write_done(first) && write_done(second) ? information("Pass  " + values)
                                                       : warning("Fail  " + values);
    }
    case TestCommand::ReadBattery: {
        // Battery and temperature are read from single registers, 15 and 14, in tenths, and sent
        // with data 1 where a function read sends 0.
        const auto answer = remote_answer(bus, kModuleItself, register_mode(15), "V", 1);
        return answer ? information("Remote Battery:  " + tenths(*answer) + " Volts")
                      : warning("Read Error");
    }
    case TestCommand::ReadTemperature: {
        const auto answer = remote_answer(bus, kModuleItself, register_mode(14), "V", 1);
        // The literal is split because a hex escape takes in every hex digit that follows, so the
        // C would become part of it.
        return answer ? information("Remote Temperature:  " + tenths(*answer, 30) +
                                    " \xBA"
                                    "C")
                      : warning("Read Error");
    }
    }
    return {};
}

} // namespace zelk
