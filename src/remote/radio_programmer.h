// The logic of the radio module programmer `radioprg` ("Radio Module Programmer"): a
// short-range radio module on one of ports 1 to 8, spoken to at 19200 baud in its own frames
// (255, 255, the 8-byte guard prefix, a command byte and a parameter byte): change the
// destination address (0), read the 76 set-up bytes (1), write them (2, the bytes following
// 0.25 s later). The set-up bytes live in the table `radiomemmap` (system folder), one row per
// byte in the module's order, reloaded with zero values before each use of the window.
//
// A set-up byte is 0 to 255: a value outside that range is refused where it is typed, and a
// table holding one is not written (a value is never cut to its low byte).
#pragma once

#include <QByteArray>

#include <array>
#include <optional>
#include <vector>

namespace zelk {

inline constexpr int kRadioSetupRows = 76;
inline constexpr qint64 kRadioModulePorts = 8;
inline constexpr qint64 kModuleReplyMs = 2000;
inline constexpr qint64 kSetupDataPauseMs = 250;

// The module protocol's guard prefix, the same in every frame.
inline constexpr std::array<quint8, 8> kRadioGuardPrefix = {0x5A, 0xA5, 0x52, 0x46,
                                                            0x4D, 0x6F, 0x64, 0x31};
QByteArray radio_guard_prefix();

// The `descript` of set-up byte `row` (1-76).
QByteArray radiomemmap_descript(int row);
// Empties `radiomemmap` (made in the system folder when missing) and appends its 76 rows with
// their descriptions and value 0. False, with errormessage, when the table cannot be written.
bool reload_radiomemmap();

struct SetupRowValue {
    QByteArray descript;
    qint64 value = 0;
};
// The rows of the table, in order (empty when it cannot be read).
std::vector<SetupRowValue> radiomemmap_rows();
// Stores a typed value; false (nothing stored) outside 0-255 or for a row that is not there.
bool set_radiomemmap_value(int row, qint64 value);

// The frame of a command: the preamble and the guard part, as the two writes send them.
struct ModuleFrame {
    QByteArray preamble; // 255, 255
    QByteArray body;     // the guard prefix, the command byte, the parameter byte
};
ModuleFrame module_frame(int command, int parameter);

// The message box of an answer.
struct ModuleBox {
    QByteArray text, title;
};
// "Data Sentence Too Short" / "Too Long" and the count right-aligned in 10.
QByteArray sentence_length_text(qsizetype got, qsizetype wanted);
// The outcome of a read of the set-up: the box, and the 76 bytes when the reply had 78.
struct SetupRead {
    ModuleBox box;
    std::optional<QByteArray> setup;
};
SetupRead read_setup_reply(const QByteArray& reply);
ModuleBox destination_reply_box(const QByteArray& reply, int destination);
ModuleBox write_reply_box(const QByteArray& reply);

enum class ModuleKind { Rs232, Rs485 };

class RadioProgrammer {
  public:
    qint64 port() const { return port_; }
    void set_port(qint64 port);
    ModuleKind kind() const { return kind_; }
    void set_kind(ModuleKind kind) { kind_ = kind; }
    int destination() const { return destination_; }
    void set_destination(int destination); // 0-255

    // The three buttons; each shows its box (warning icon) and returns it (empty when none
    // was shown).
    std::optional<ModuleBox> change_destination();
    std::optional<ModuleBox> read_setup();
    std::optional<ModuleBox> write_setup();

  private:
    void prepare_port();
    void send_frame(int command, int parameter, const QByteArray& data = {});
    QByteArray collect(qsizetype count);
    static ModuleBox shown(const ModuleBox& box);

    qint64 port_ = 1;
    ModuleKind kind_ = ModuleKind::Rs232;
    int destination_ = 1;
};

} // namespace zelk
