// The boot loader of the simulated logger: the mode the running firmware hands over to after
// the upload command "B" and the entry word. It has its own protocol, whose "S" and "Z" mean
// something else than the running firmware's stop and alarm reset:
//
//   running firmware:  "B" (echoed "b"), the 5-character entry word  -> "BOOT"
//   boot loader:       "S", length low, length high, 255 - (low + high) -> "f", memory erased
//                      "Z", count, address high, address low, type, data, checksum -> "f"
//                      the 5-character finish word -> "f", the image written, back to the
//                      running firmware
//
// The first 8 bytes of the image (from address 0) are held back until the finish word, as the
// real boot loader does. A record with a wrong checksum, a byte out of place or a request left
// unfinished is noted and not acknowledged.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace zelk::sim {

// The guard words of the firmware, the same as the program's built-in settings.
inline constexpr char kBootEntryWord[] = "KWBL7";
inline constexpr char kBootFinishWord[] = "KWEND";
inline constexpr int kBootWordBytes = 5;
inline constexpr int kBootHeldBytes = 8;

// How the boot loader misbehaves.
struct BootLoaderFaults {
    QByteArray announcement = "BOOT"; // the answer to the entry word (empty: none)
    int acknowledged_records = -1;    // records answered "f" before it goes silent; -1: all
    bool silent_on_start = false;     // no "f" for the start command
    bool silent_on_finish = false;    // no "f" for the finish word (the image is still written)
};

class SimBootLoader {
  public:
    void set_words(const QByteArray& entry, const QByteArray& finish) {
        entry_ = entry;
        finish_ = finish;
    }
    BootLoaderFaults& faults() { return faults_; }
    // Silence in the middle of a request that abandons it (the logger's parameter time-out).
    void set_timeout_ms(int ms) { timeout_ms_ = ms; }
    void set_note(std::function<void(const QString&)> note) { note_ = std::move(note); }

    bool active() const { return state_ != State::Off; }
    // The running firmware got `word` after "B": true (the boot loader runs now) when it is
    // the entry word; the answer is faults().announcement.
    bool enter(const QByteArray& word);
    // A byte while active; the answer bytes (often none).
    QByteArray take(char byte, qint64 now_ms);
    // Power off and on: back to the running firmware, whatever was under way.
    void reset() { state_ = State::Off; }

    // The bytes after each "Z", as they came (count to checksum), over every boot load.
    const QList<QByteArray>& records() const { return records_; }
    // The program memory as programmed so far (erased bytes 0xFF); the held-back bytes appear
    // only once the finish word came.
    const QByteArray& program() const { return program_; }
    int start_length() const { return start_length_; }
    int completed() const { return completed_; } // boot loads ended by the finish word

  private:
    enum class State { Off, WaitStart, StartLength, WaitRecord, Record, Finish };
    void note(const QString& text) {
        if (note_) note_(text);
    }
    QByteArray start_command();
    QByteArray record();
    QByteArray finish();

    State state_ = State::Off;
    QByteArray entry_ = kBootEntryWord, finish_ = kBootFinishWord;
    BootLoaderFaults faults_;
    int timeout_ms_ = 500;
    std::function<void(const QString&)> note_;
    QByteArray collected_;
    qint64 last_byte_ms_ = 0;
    int records_this_load_ = 0;
    QList<QByteArray> records_;
    QByteArray program_;
    QByteArray held_;
    int start_length_ = 0;
    int completed_ = 0;
};

} // namespace zelk::sim
