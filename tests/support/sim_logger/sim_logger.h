// One simulated logger: its type, pages and state, answering the logger protocol byte by byte.
// No transport here: process()/feed() take the bytes the program sent and return the answer, so
// the protocol can be tested on byte arrays; SimPty and SimTcpServer put a link in front of it.
#pragma once

#include "misbehaviour.h"
#include "sim_protocol.h"
#include "wire_log.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zelk::sim {

// A run of answer bytes; a link sends them with byte_delay_ms before each byte and drops
// the connection after them when hang_up is set.
struct SimOutput {
    QByteArray bytes;
    int byte_delay_ms = 0;
    bool hang_up = false;
};

class SimLogger {
  public:
    explicit SimLogger(int type = 60);

    // --- The logger's contents (raw bytes; the simulator decodes nothing it need not) ---

    // Sets the type byte of the configuration image (page 0 byte 0, or byte 1 of the older
    // image, which is created at its length when the family changes).
    void set_type(int type);
    int type() const { return type_; }

    // Memory of `count` pages of 256 bytes, erased (0xFF) except what was set; pages 0-1 are the
    // configuration image of types 50 and above.
    void set_memory_pages(int count);
    int memory_pages() const { return memory_pages_; }
    void set_page(int number, const QByteArray& bytes); // padded with 0xFF or cut to 256
    QByteArray page(int number) const;                  // 256 bytes; erased beyond memory

    // Types 50 and above: 512 bytes (pages 0 and 1) or 256 (page 0). Older types: the image of
    // older_image_length(type) bytes; its checksum byte is recomputed on every answer and its
    // closing byte sent as stored. Sets type() from the image's first byte.
    void set_config_image(const QByteArray& image);
    QByteArray config_image() const;

    // Writes bytes into the sample ring of `data_pages` pages that starts at page
    // `first_data_page`, from 1-based ring address `address`, folding past the ring's end.
    void write_ring(int first_data_page, int data_pages, qint64 address, const QByteArray& bytes);

    // The real-time answer without its checksum and trailing byte: for types 50 and above the
    // sample count, the readings, the alarm byte and the trend bytes (see realtime_body()); for
    // older types the reading bytes. Unset: built from page 0 (count, a zero reading per local
    // channel whose probe byte is not 0, alarm byte) or zeros for older types.
    void set_realtime_body(const QByteArray& body);
    static QByteArray realtime_body(quint32 sample_count, const QList<quint16>& readings,
                                    quint8 alarm_status, const QByteArray& trend = {});

    // The three digits that must follow "S", "T" for the logger to stop.
    void set_stop_guard(const QByteArray& digits) { stop_guard_ = digits; }
    bool logging() const { return logging_; }
    void set_logging(bool on) { logging_ = on; }
    int stop_count() const { return stop_count_; }

    // --- Misbehaviour ---

    // A fault for the exchanges a letter starts; it wins over the global fault. The global
    // fault spoils every exchange, the "X" and "P" pings included, and they use up its times.
    void set_fault(char letter, const Misbehaviour& fault);
    void set_global_fault(const Misbehaviour& fault);
    void clear_faults();
    // The low-rate ping quirk: the next `times` "X" pings are answered "a".
    void set_x_answers_a(int times) { set_fault('X', Misbehaviour::answer_with("a", times)); }

    // Commands other than the pings are served only after "X" then "P" (default on); a
    // command without them is ignored and noted in anomalies().
    void set_require_ping_sequence(bool on) { require_ping_sequence_ = on; }

    // Milliseconds from any fixed point; tests with a fake clock pass theirs.
    void set_clock(std::function<qint64()> now_ms);
    void set_parameter_timeout_ms(int ms) { parameter_timeout_ms_ = ms; }

    // --- The wire ---

    // Takes bytes from the program; returns the answer runs in order.
    std::vector<SimOutput> process(const QByteArray& in);
    // The same, the answer runs joined (delays dropped; nothing after a hang-up).
    QByteArray feed(const QByteArray& in);

    // After a hang-up the logger hears nothing until the link is made again.
    bool hung_up() const { return hung_up_; }
    void link_up(); // a new connection: forgets any half-received request

    // Bytes as heard and as handed to the link (a slow answer is logged before it goes out).
    const WireLog& wire_log() const { return wire_log_; }
    void clear_wire_log() { wire_log_.clear(); }
    // What the program did that a logger would not expect (a command without pings, a wrong
    // stop guard, a request left unfinished, a page beyond memory ...).
    const QStringList& anomalies() const { return anomalies_; }
    void clear_anomalies() { anomalies_.clear(); }

  private:
    using Handler = void (SimLogger::*)();
    using Continuation = void (SimLogger::*)(const QByteArray&);
    struct Command {
        char letter;
        Handler start;
        bool needs_pings; // served only after "X", "P"
    };
    static const Command* find_command(char letter);

    void take_byte(char byte);
    void start_exchange(char letter);
    void finish_exchange();
    void expect(int count, Continuation next);
    void note(const QString& text);
    void send(const QByteArray& bytes);
    QByteArray framed16(const QByteArray& payload) const;
    QByteArray framed8(const QByteArray& payload, char closing = kTrailingByte) const;
    QByteArray default_realtime_body() const;
    qint64 now() const;

    // Handlers, one per command letter (the dispatch table is in sim_logger.cpp).
    void ping_x();
    void ping_p();
    void config_read();
    void page_read();
    void page_read_request(const QByteArray& request);
    void realtime_read();
    void stop();
    void stop_guard(const QByteArray& request);

    int type_ = 60;
    int memory_pages_ = kDefaultMemoryPages;
    QHash<int, QByteArray> pages_; // only pages that were set
    QByteArray older_image_;
    std::optional<QByteArray> realtime_body_;
    QByteArray stop_guard_ = kDefaultStopGuard;
    bool logging_ = true;
    int stop_count_ = 0;

    QHash<char, Misbehaviour> letter_faults_;
    Misbehaviour global_fault_ = Misbehaviour::none();
    bool require_ping_sequence_ = true;
    int ping_stage_ = 0; // 1 after "X", 2 after "X" then "P"

    // The exchange under way.
    bool in_exchange_ = false;
    char letter_ = 0;
    Misbehaviour fault_; // a copy of the fault that spoils it; default spoils nothing
    bool answer_sent_ = false;
    int exchange_sent_ = 0;
    int expected_count_ = 0;
    Continuation next_ = nullptr;
    QByteArray collected_;
    qint64 last_byte_ms_ = 0;

    bool hung_up_ = false;
    std::vector<SimOutput> out_;
    WireLog wire_log_;
    QStringList anomalies_;
    std::function<qint64()> clock_;
    QElapsedTimer elapsed_;
    int parameter_timeout_ms_ = kParameterTimeoutMs;
};

} // namespace zelk::sim
