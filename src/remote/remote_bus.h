// The tools for the modules on the connected logger's remote-module bus: the precondition every
// module window applies when it is activated, the module list of a bus scan, the address
// change and the single commands of the technicians' test window.
//
// Windows show module numbers 1-16; the bus address is the module number minus 1. Channel 15
// is the module itself; function register r is chosen by the mode byte r x 16, and a 16-bit
// setting of function k lies in registers 2k (low byte) and 2k + 1 (high byte).
//
// Every command goes through remote_answer (link/remote_commands.h), so a failed exchange (no
// answer, short reply, bad check) is told apart from a module that answered 65535: a read is
// a failure only when the exchange failed; a write ("E", "N") is done only when the exchange
// succeeded and the module did not answer 65535. A measured reading is likewise never 65535:
// that is the module's no-reading value.
#pragma once

#include "app/status_display.h"
#include "link/remote_commands.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <optional>

namespace zelk {

inline constexpr int kModuleItself = 15; // the module's own channel
inline constexpr int kLastModuleNumber = 16;
inline constexpr char kRemoteTitle[] = "Remote Module";

// The module's function register `reg` as the mode byte selects it.
constexpr int register_mode(int reg) {
    return reg * 16;
}

// A box shown by a module window: text, title and icon.
struct RemoteBox {
    QByteArray text;
    QByteArray title;
    MessageIcon icon = MessageIcon::None;
};
// Shows the box and returns it.
RemoteBox show_box(const RemoteBox& box);

// The precondition on the current `master` record (the active dataset's): not `live` shows
// "Remote Modules are only accessable throught a 'Connected Logger'", live without
// `hasremote` "This Logger does not support Remote Modules" (title "No Remote Modules",
// warning), and gives false: the window closes.
bool remote_modules_reachable();

// A write command ("E", "N") that was done: the exchange succeeded and the answer is not 65535.
bool write_done(const std::optional<qint64>& answer);
// A measured reading ("R", a function register's "V"): the answer, or nothing when the
// exchange failed or the module answered 65535 (no reading).
std::optional<qint64> module_reading(const std::optional<qint64>& answer);
// The answer as the windows write it, 65535 for a failed exchange.
QByteArray answer_text(const std::optional<qint64>& answer);

// The version of a status word (its bits 4-7 v, shown as (v + 10) / 10 with one decimal).
QByteArray module_version(qint64 status);
// The module list's line for module `module`: "Module Address " + n + "   Ver " + version,
// then "   Type " + type name + "   Available Channels  " + channel text from remote_types,
// or " Type Unknown" for a type code the catalogue lacks; ended by a carriage return.
QByteArray module_line(int module, qint64 status);
// The list of a scan: modules 1-15 in order, 65535 adding nothing; `grown` (when set) is told
// the list after each module.
QByteArray module_list(const RemoteStatus& status,
                       const std::function<void(const QByteArray&)>& grown = {});

// The status window's look_for_modules: the precondition (false: the window closes), "Scanning
// for Remote Modules..." in the text box (unless `scanning_text` is false, as in the test
// window), the bus scan, then the list, told to `show` as it grows. A second look while one
// runs (the scan lets events through) does nothing.
class ModuleScan {
  public:
    bool look_for_modules(const std::function<void(const QByteArray&)>& show,
                          bool scanning_text = true);
    // "Stop Scan": the scan stops after the module it is asking.
    void stop_scan();
    bool busy() const { return busy_; }

  private:
    bool busy_ = false;
};

// "Send New Address to Remote Module": "E" to module `current` with data new - 1; shows
// "Address Change Passed" (information) or "Address Change Failed" (warning), titled "Remote
// Module". True when it was done.
bool change_remote_address(int current, int next);

// The test window's commands, in the order of its choice.
enum class TestCommand {
    ReadStatus,
    ReadData,
    ReadFunction,
    WriteAddress,
    WriteFunction,
    ReadBattery,
    ReadTemperature
};
inline constexpr int kTestCommands = 7;
QByteArray test_command_caption(TestCommand command);

// The four number fields: 0 "Address", 1 "Channel", 2 "Mode", 3 "New Address" (all 0 at
// opening).
struct TestField {
    bool shown = false;
    QByteArray label;
    std::optional<qint64> value; // set when the command is chosen; the Address keeps its own
};
std::array<TestField, 4> test_fields(TestCommand command);

using TestValues = std::array<qint64, 4>;
// "Send": checks the fields, sends the command and shows the outcome in a box titled "Remote
// Module" (returned). Fields that give no bus address or byte are refused before anything is
// sent: "Address Error", "Channel Error", "Mode Error", "New Address Error", and for the
// function commands "Function Number Error" and "Function Data Error" (a function's data is
// 0 to 65535, so no half of a setting is written alone).
RemoteBox send_test_command(TestCommand command, const TestValues& values);

} // namespace zelk
