// One simulated logger: its type, pages and state, answering the logger protocol byte by byte.
// No transport here: process()/feed() take the bytes the program sent and return the answer, so
// the protocol can be tested on byte arrays; SimPty and SimTcpServer put a link in front of it.
#pragma once

#include "misbehaviour.h"
#include "sim_boot_loader.h"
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

    // Types 50 and up: the real-time answer also carries the remote channels 16-30 whose probe
    // byte (page 0 offsets 47-61) is not 0, and `trend_size` trend bytes (0 each).
    void set_has_remote(bool on) { has_remote_ = on; }
    void set_trend_size(int bytes) { trend_size_ = bytes; }

    // The serial number as the configuration image holds it (page 0 offsets 2-4, low first;
    // bytes 3-5 of the older image, high first).
    quint32 serial_number() const;

    // Remote modules on the bus, by bus address 0-14: the status answer to "M", a reading per
    // channel for "R" and 16 function registers for "V" and "N" (a register read answers the
    // register's value, 65535 as a module with no reading does). An address without a module
    // does not answer.
    struct RemoteModule {
        quint16 status = 0;
        QList<quint16> readings = QList<quint16>(16, 0);
        QList<quint16> registers = QList<quint16>(16, 0);
        QList<int> silent_registers; // "V" and "N" to these get no answer
    };
    void set_remote_module(int address, const RemoteModule& module) {
        remote_modules_.insert(address, module);
    }
    bool has_remote_module(int address) const { return remote_modules_.contains(address); }
    RemoteModule remote_module(int address) const { return remote_modules_.value(address); }
    // Every remote request with a good check, answered or not, in order.
    struct RemoteRequest {
        int address = 0, channel = 0, mode = 0;
        char letter = 0;
        int value = 0;
        friend bool operator==(const RemoteRequest&, const RemoteRequest&) = default;
    };
    const QList<RemoteRequest>& remote_requests() const { return remote_requests_; }

    // Counts of the alarm test "T" and alarm reset "Z" served, and the calibration-point lines
    // "K" received (each without its carriage return).
    int alarm_tests() const { return alarm_tests_; }
    int alarm_resets() const { return alarm_resets_; }
    const QList<QByteArray>& calibration_points() const { return calibration_points_; }
    // Pages written by the paced write whose checksum matched, in order ("C" is page 0).
    const QList<int>& pages_written() const { return pages_written_; }
    // The pages written and the stops served, in the order they came: "page N", "stop".
    const QStringList& changes() const { return changes_; }

    // The three digits that must follow "S", "T" for the logger to stop.
    void set_stop_guard(const QByteArray& digits) { stop_guard_ = digits; }
    bool logging() const { return logging_; }
    void set_logging(bool on) { logging_ = on; }
    int stop_count() const { return stop_count_; }

    // The boot loader (sim_boot_loader.h): after "B" and the entry word every byte goes to it
    // until its finish word.
    SimBootLoader& boot_loader() { return boot_; }
    const SimBootLoader& boot_loader() const { return boot_; }

    // --- Misbehaviour ---

    // A fault for the exchanges a letter starts; it wins over the global fault. The global
    // fault spoils every exchange, the "X" and "P" pings included, and they use up its times.
    void set_fault(char letter, const Misbehaviour& fault);
    void set_global_fault(const Misbehaviour& fault);
    // A fault for the page reads "D" that start at `first_page` only (from the pages on: the
    // echo has gone by then); it wins over the letter's fault.
    void set_page_fault(int first_page, const Misbehaviour& fault);
    void clear_faults();
    // The low-rate ping quirk: the next `times` "X" pings are answered "a".
    void set_x_answers_a(int times) { set_fault('X', Misbehaviour::answer_with("a", times)); }

    // Commands other than the pings are served only after "X" then "P" (default on); a
    // command without them is ignored and noted in anomalies().
    void set_require_ping_sequence(bool on) { require_ping_sequence_ = on; }

    // Milliseconds from any fixed point; tests with a fake clock pass theirs.
    void set_clock(std::function<qint64()> now_ms);
    void set_parameter_timeout_ms(int ms) {
        parameter_timeout_ms_ = ms;
        boot_.set_timeout_ms(ms);
    }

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
    // Writes (sim_writes.cpp).
    void config_write();
    void page_write();
    void page_write_request(const QByteArray& request);
    void start_paced_write(int page);
    void paced_packet(const QByteArray& packet);
    void paced_checksum(const QByteArray& sum);
    void older_config(const QByteArray& string);
    void older_calibration(const QByteArray& string);
    void serial_write();
    void serial_request(const QByteArray& request);
    void alarm_test();
    void alarm_reset();
    void remote_command();
    void remote_request(const QByteArray& request);
    void calibration_point();
    void calibration_point_byte(const QByteArray& byte);
    // The boot loader (sim_boot_loader.cpp).
    void boot_request();
    void boot_entry(const QByteArray& word);
    void boot_send(const QByteArray& bytes);
    QByteArray checksum_answer(quint16 sum) const;

    int type_ = 60;
    int memory_pages_ = kDefaultMemoryPages;
    QHash<int, QByteArray> pages_; // only pages that were set
    QByteArray older_image_;
    std::optional<QByteArray> realtime_body_;
    QByteArray stop_guard_ = kDefaultStopGuard;
    bool logging_ = true;
    int stop_count_ = 0;
    bool has_remote_ = false;
    int trend_size_ = 0;
    QHash<int, RemoteModule> remote_modules_;
    QList<RemoteRequest> remote_requests_;
    int alarm_tests_ = 0;
    int alarm_resets_ = 0;
    QList<QByteArray> calibration_points_;
    QList<int> pages_written_;
    QStringList changes_;
    SimBootLoader boot_;
    // The paced write under way: its page and what came so far.
    int write_page_ = -1;
    QByteArray write_bytes_;

    QHash<char, Misbehaviour> letter_faults_;
    QHash<int, Misbehaviour> page_faults_;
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
