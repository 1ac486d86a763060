// A simulated short-range radio module on a pseudo-terminal. In data mode it carries bytes
// to and from the simulated logger at the far end; "+++" with a guard time of silence on each
// side puts it in command mode ("OK" and a carriage return), where "ATDT" + four hex digits
// sets the destination address, "ATHP" + two hex digits the hop channel, and "ATCN" returns
// to data mode. Its set-up protocol: two bytes 255, 255, the guard prefix, a command byte and
// a parameter byte (command 0 changes the destination, 1 reads the 76 set-up bytes, 2 writes
// them, the bytes following the frame).
//
// Time and scheduling are the test's, as for the simulated modem.
#pragma once

#include "escape_guard.h"
#include "pty_peer.h"
#include "sim_logger.h"

#include <QByteArrayList>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace zelk::sim {

inline constexpr int kRadioSetupBytes = 76;

class SimRadio {
  public:
    using Scheduler = std::function<void(qint64 delay_ms, std::function<void()> action)>;

    // `guard_prefix` is the 8-byte prefix of the set-up protocol; `logger` may be null.
    SimRadio(SimLogger* logger, QByteArray guard_prefix, std::function<qint64()> now_ms,
             Scheduler schedule);
    ~SimRadio();

    bool open();
    PtyPeer& pty() { return pty_; }
    QString slave_path() const { return pty_.slave_path(); }

    // --- The module ---
    QByteArray setup() const { return setup_; } // 76 bytes
    void set_setup(const QByteArray& bytes) { setup_ = bytes.leftJustified(kRadioSetupBytes, 0); }
    int destination() const { return destination_; }
    int firmware_tenths() const { return firmware_tenths_; }
    void set_firmware_tenths(int v) { firmware_tenths_ = v; }
    int address() const { return address_; } // set by ATDT
    int channel() const { return channel_; } // set by ATHP
    bool command_mode() const { return command_mode_; }

    // --- The script ---
    // The answer to a command line that begins with `prefix` in place of "OK\r".
    void set_command_answer(const QByteArray& prefix, const QByteArray& answer) {
        command_answers_.insert(prefix, answer);
    }
    // The answer to the next set-up frame in place of the module's own.
    void set_setup_answer(const QByteArray& answer) { setup_answer_ = answer; }

    // --- What happened ---
    const QByteArray& received() const { return received_; }
    // The command-mode lines, each with its carriage return.
    const QByteArrayList& command_lines() const { return command_lines_; }
    // The set-up frames served: command byte and parameter.
    struct Frame {
        int command = 0, parameter = 0;
        QByteArray data; // the 76 bytes of a write
    };
    const QList<Frame>& frames() const { return frames_; }
    // Frames with a wrong guard prefix (ignored).
    int bad_frames() const { return bad_frames_; }

  private:
    void on_bytes(const QByteArray& bytes);
    void command_byte(char byte);
    void data_bytes(const QByteArray& bytes);
    void take_frame();
    void check_escape();
    void answer_frame(const QByteArray& own);

    PtyPeer pty_;
    SimLogger* logger_;
    QByteArray prefix_;
    std::function<qint64()> now_ms_;
    Scheduler schedule_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QByteArray setup_ = QByteArray(kRadioSetupBytes, 0);
    int destination_ = 1;
    int firmware_tenths_ = 15;
    int address_ = 0, channel_ = 0;
    bool command_mode_ = false;
    EscapeGuard escape_;
    QByteArray line_;
    QByteArray frame_; // a set-up frame being received
    QHash<QByteArray, QByteArray> command_answers_;
    std::optional<QByteArray> setup_answer_;

    QByteArray received_;
    QByteArrayList command_lines_;
    QList<Frame> frames_;
    int bad_frames_ = 0;
};

} // namespace zelk::sim
