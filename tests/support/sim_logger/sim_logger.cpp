/*
 * Answers the logger protocol from a state that tests set up. process() passes each byte to
 * take_byte(), which gives it to the active boot loader, to the request waiting in next_, or to
 * start_exchange() as a command letter. Handlers answer through send(), where the fault of the
 * current exchange is applied, and ask for parameter bytes with expect(), which keeps the exchange
 * open until they have come or timed out. The type decides whether the configuration is read from
 * pages_ or from older_image_, and which checksum closes an answer.
 */
#include "sim_logger.h"

namespace zelk::sim {

namespace {

quint8 u8(char c) {
    return static_cast<quint8>(c);
}

QByteArray erased_page() {
    return QByteArray(kPageSize, kErasedByte);
}

} // namespace

// One handler per command letter. A letter without an entry is a plain ping: echoed in lower
// case and nothing more. Still to come: the older generation's "D" memory stream.
const SimLogger::Command* SimLogger::find_command(char letter) {
    // The pings carry false because they build up the sequence that the other commands use up.
    static const Command commands[] = {
        {'X', &SimLogger::ping_x, false},           {'P', &SimLogger::ping_p, false},
        {'U', &SimLogger::config_read, true},       {'D', &SimLogger::page_read, true},
        {'R', &SimLogger::realtime_read, true},     {'S', &SimLogger::stop, true},
        {'C', &SimLogger::config_write, true},      {'L', &SimLogger::page_write, true},
        {'N', &SimLogger::serial_write, true},      {'T', &SimLogger::alarm_test, true},
        {'Z', &SimLogger::alarm_reset, true},       {'M', &SimLogger::remote_command, true},
        {'K', &SimLogger::calibration_point, true}, {'B', &SimLogger::boot_request, true},
    };
    for (const auto& c : commands)
        if (c.letter == letter) return &c;
    return nullptr;
}

SimLogger::SimLogger(int type) {
    elapsed_.start();
    boot_.set_note([this](const QString& text) { note(text); });
    // A blank but plausible image: firmware and memory code set, no probes.
    QByteArray page0(kPageSize, '\0');
    page0[1] = kDefaultFirmware;
    page0[107] = 3;
    pages_.insert(0, page0);
    // Stored as zeros because page() gives 0xFF for a page that was never set.
    pages_.insert(1, QByteArray(kPageSize, '\0'));
    // Comes last, as it writes the type byte into the page 0 stored above.
    set_type(type);
}

void SimLogger::set_type(int type) {
    type_ = type;
    if (is_older_generation(type)) {
        const int length = older_image_length(type);
        // An image that already has the right length keeps its contents and closing byte.
        // Otherwise resize() keeps the leading bytes, and the closing byte is set anew because
        // config_read() sends it as stored.
        if (older_image_.size() != length) {
            older_image_.resize(length, '\0');
            older_image_[length - 1] = kTrailingByte;
        }
        older_image_[0] = static_cast<char>(type);
    } else {
        QByteArray page0 = page(0);
        page0[0] = static_cast<char>(type);
        pages_.insert(0, page0);
    }
}

// Pages beyond a smaller count stay in pages_ but read as erased, and show again when the count
// grows.
void SimLogger::set_memory_pages(int count) {
    memory_pages_ = count;
}

void SimLogger::set_page(int number, const QByteArray& bytes) {
    QByteArray p = bytes.left(kPageSize);
    if (p.size() < kPageSize) p.append(QByteArray(kPageSize - p.size(), kErasedByte));
    pages_.insert(number, p);
}

QByteArray SimLogger::page(int number) const {
    if (number < 0 || number >= memory_pages_) return erased_page();
    return pages_.value(number, erased_page());
}

void SimLogger::set_config_image(const QByteArray& image) {
    if (image.isEmpty()) return;
    type_ = u8(image[0]);
    // The size decides where the image goes. One of 256 to 511 bytes replaces page 0 only and
    // leaves page 1 as it was.
    if (image.size() >= kPageSize) {
        set_page(0, image.left(kPageSize));
        if (image.size() >= 2 * kPageSize) set_page(1, image.mid(kPageSize, kPageSize));
    } else {
        older_image_ = image;
    }
}

QByteArray SimLogger::config_image() const {
    if (is_older_generation(type_)) return older_image_;
    return page(0) + page(1);
}

void SimLogger::write_ring(int first_data_page, int data_pages, qint64 address,
                           const QByteArray& bytes) {
    const qint64 ring = qint64(data_pages) * kPageSize;
    if (ring <= 0) return;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Ring addresses start at 1, and the second modulo keeps the position from going negative.
        // With 2 data pages (512 bytes), address 512 is the last byte, the byte after it lands at
        // position 0, and address 0 also gives 511.
        const qint64 position = ((address - 1 + i) % ring + ring) % ring;
        const int number = first_data_page + int(position / kPageSize);
        QByteArray p = page(number);
        p[int(position % kPageSize)] = bytes[i];
        pages_.insert(number, p);
    }
}

void SimLogger::set_realtime_body(const QByteArray& body) {
    realtime_body_ = body;
}

QByteArray SimLogger::realtime_body(quint32 sample_count, const QList<quint16>& readings,
                                    quint8 alarm_status, const QByteArray& trend) {
    QByteArray out;
    // Low byte first, as for the readings: a count of 258 goes out as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((sample_count >> (8 * i)) & 0xFF));
    for (quint16 r : readings) {
        out.append(static_cast<char>(r & 0xFF));
        out.append(static_cast<char>(r >> 8));
    }
    out.append(static_cast<char>(alarm_status));
    out += trend;
    return out;
}

QByteArray SimLogger::default_realtime_body() const {
    if (is_older_generation(type_)) return QByteArray(is_zn(type_) ? 4 : 3, '\0');
    const QByteArray p0 = page(0);
    QByteArray out = p0.mid(8, 4); // samples stored
    // Two bytes for each channel in use: with two local probes, no remote channels and no trend
    // the body has 4 + 4 + 1 = 9 bytes.
    for (int ch = 0; ch < 15; ++ch)
        if (p0[32 + ch] != '\0') out += QByteArray(2, '\0');
    if (has_remote_)
        for (int ch = 0; ch < 15; ++ch)
            if (p0[47 + ch] != '\0') out += QByteArray(2, '\0');
    out.append(p0[120]); // alarm status
    out += QByteArray(trend_size_, '\0');
    return out;
}

void SimLogger::set_fault(char letter, const Misbehaviour& fault) {
    letter_faults_.insert(letter, fault);
}

void SimLogger::set_global_fault(const Misbehaviour& fault) {
    global_fault_ = fault;
}

void SimLogger::set_page_fault(int first_page, const Misbehaviour& fault) {
    page_faults_.insert(first_page, fault);
}

// An exchange under way is not cleared of its fault, since fault_ is a copy.
void SimLogger::clear_faults() {
    letter_faults_.clear();
    page_faults_.clear();
    global_fault_ = Misbehaviour::none();
}

void SimLogger::set_clock(std::function<qint64()> now_ms) {
    clock_ = std::move(now_ms);
}

qint64 SimLogger::now() const {
    return clock_ ? clock_() : elapsed_.elapsed();
}

std::vector<SimOutput> SimLogger::process(const QByteArray& in) {
    out_.clear();
    for (char byte : in) {
        if (hung_up_) break; // the link is gone: nothing more is heard
        wire_log_.add(WireDirection::ToLogger, QByteArray(1, byte));
        take_byte(byte);
    }
    // The move leaves out_ in an unspecified state; the clear() at the start of the next call
    // makes it usable again.
    return std::move(out_);
}

QByteArray SimLogger::feed(const QByteArray& in) {
    QByteArray out;
    for (const auto& o : process(in))
        out += o.bytes;
    return out;
}

// The pings are forgotten too, so a command on the new link needs its own "X" and "P".
void SimLogger::link_up() {
    hung_up_ = false;
    finish_exchange();
    ping_stage_ = 0;
}

void SimLogger::take_byte(char byte) {
    const qint64 t = now();
    if (boot_.active()) {
        boot_send(boot_.take(byte, t));
        return;
    }
    if (next_) {
        // A gap of exactly the time-out still counts as in time. After a longer one the request is
        // dropped and the byte goes on below, where it can start a new exchange.
        if (t - last_byte_ms_ > parameter_timeout_ms_) {
            note(QStringLiteral("request '%1' abandoned after %2 of %3 bytes")
                     .arg(QLatin1Char(letter_))
                     .arg(collected_.size())
                     .arg(expected_count_));
            finish_exchange();
        } else {
            last_byte_ms_ = t;
            collected_ += byte;
            if (collected_.size() < expected_count_) return;
            // Both members are copied and cleared before the call, because the handler may call
            // expect() for a further part. Clearing them afterwards would wipe out that new wait,
            // and next_ could no longer tell whether the exchange is over.
            const Continuation next = next_;
            const QByteArray request = collected_;
            next_ = nullptr;
            collected_.clear();
            (this->*next)(request);
            if (!next_) finish_exchange();
            return;
        }
    }
    // Set before the exchange starts, so the time-out for the first parameter byte runs from the
    // command letter.
    last_byte_ms_ = t;
    if (byte >= 'A' && byte <= 'Z')
        start_exchange(byte);
    else
        note(QStringLiteral("stray byte %1").arg(WireLog::hex(QByteArray(1, byte))));
}

void SimLogger::start_exchange(char letter) {
    const Command* command = find_command(letter);
    if (command && command->needs_pings) {
        const bool pinged = ping_stage_ == 2;
        // Used up by the command whether it is served or not: each one needs a fresh "X" and "P".
        ping_stage_ = 0;
        if (require_ping_sequence_ && !pinged) {
            note(QStringLiteral("'%1' without the X, P pings: ignored").arg(QLatin1Char(letter)));
            return;
        }
    }
    in_exchange_ = true;
    letter_ = letter;
    answer_sent_ = false;
    exchange_sent_ = 0;
    fault_ = Misbehaviour{};
    auto it = letter_faults_.find(letter);
    Misbehaviour* source = nullptr;
    // A letter's fault that is no longer active gives way to the global one.
    if (it != letter_faults_.end() && it->active())
        source = &*it;
    else if (global_fault_.active())
        source = &global_fault_;
    if (source) {
        // Copied before the counters move, so this exchange gets the present values. With
        // cut_after 10 and cut_step 5 it is cut at 10 bytes and the next one at 15.
        fault_ = *source;
        if (source->times > 0) --source->times;
        source->cut_after += source->cut_step;
    }

    // Sent before the handler runs and through send(), so the echo is the first byte that the
    // fault limits count.
    send(QByteArray(1, static_cast<char>(letter - 'A' + 'a'))); // the echo
    // A letter without a handler also breaks the ping sequence: after "X", "Q", "P" the stage is
    // 0, not 2.
    if (command)
        (this->*command->start)();
    else
        ping_stage_ = 0;
    if (!next_) finish_exchange();
}

// With in_exchange_ false, send() stays mute until the next command letter.
void SimLogger::finish_exchange() {
    in_exchange_ = false;
    next_ = nullptr;
    collected_.clear();
    expected_count_ = 0;
    fault_ = Misbehaviour{};
}

void SimLogger::expect(int count, Continuation next) {
    // The echo or an answer may just have hung up and closed the exchange; the handler still runs
    // on and must not open a new wait.
    if (hung_up_) return;
    expected_count_ = count;
    next_ = next;
    collected_.clear();
}

void SimLogger::note(const QString& text) {
    anomalies_.append(text);
}

void SimLogger::send(const QByteArray& bytes) {
    if (hung_up_ || !in_exchange_) return;
    QByteArray data = bytes;
    // A replacement answer takes the place of the first thing sent, normally the echo, and the
    // rest of the exchange is swallowed.
    if (!fault_.answer.isEmpty()) {
        if (answer_sent_) return;
        answer_sent_ = true;
        data = fault_.answer;
    }
    if (fault_.silent) return;
    QByteArray go;
    // exchange_sent_ runs over the whole exchange, so a limit of 3 lets the echo and two more
    // bytes through. A cut keeps the link up, a hang-up ends it.
    for (char c : data) {
        if (fault_.hang_up_after >= 0 && exchange_sent_ >= fault_.hang_up_after) break;
        if (fault_.cut_after >= 0 && exchange_sent_ >= fault_.cut_after) break;
        go += c;
        ++exchange_sent_;
    }
    const bool hang = fault_.hang_up_after >= 0 && exchange_sent_ >= fault_.hang_up_after;
    // With hang_up_after 0 there are no bytes at all, yet a run is still needed to carry the
    // hang-up to the link.
    if (!go.isEmpty() || hang) {
        // Pieces with the same delay join into one run, so the echo and the answer usually go out
        // together.
        if (!out_.empty() && !out_.back().hang_up &&
            out_.back().byte_delay_ms == fault_.byte_delay_ms)
            out_.back().bytes += go;
        else
            out_.push_back({go, fault_.byte_delay_ms, false});
        wire_log_.add(WireDirection::FromLogger, go);
    }
    if (hang) {
        out_.back().hang_up = true;
        wire_log_.add(WireDirection::HangUp, {});
        hung_up_ = true;
        finish_exchange();
    }
}

QByteArray SimLogger::framed16(const QByteArray& payload) const {
    quint16 sum = checksum16(payload);
    if (fault_.corrupt_checksum) ++sum;
    return payload + checksum16_bytes(sum) + kTrailingByte;
}

QByteArray SimLogger::framed8(const QByteArray& payload, char closing) const {
    quint8 sum = checksum8(payload);
    if (fault_.corrupt_checksum) ++sum;
    return payload + static_cast<char>(sum) + closing;
}

void SimLogger::ping_x() {
    ping_stage_ = 1;
}

void SimLogger::ping_p() {
    // "P" counts only after "X"; a second "P" keeps the sequence complete, and a lone one leaves
    // it at 0.
    ping_stage_ = ping_stage_ >= 1 ? 2 : 0;
}

// "U": page 0 and its 16-bit checksum; older types their whole image with its 8-bit checksum.
void SimLogger::config_read() {
    if (is_older_generation(type_)) {
        if (older_image_.size() < 2) {
            send(older_image_);
            return;
        }
        // The stored checksum and closing byte are cut off, then framed8() adds a fresh checksum
        // and the same closing byte, so the length sent equals the length stored.
        send(framed8(older_image_.left(older_image_.size() - 2), older_image_.back()));
        return;
    }
    send(framed16(page(0)));
}

// "D", page low, page high, count: the pages, their 16-bit checksum and the trailing byte.
void SimLogger::page_read() {
    if (is_older_generation(type_)) {
        note(QStringLiteral("older-generation memory stream not served"));
        return;
    }
    expect(3, &SimLogger::page_read_request);
}

void SimLogger::page_read_request(const QByteArray& request) {
    const int first = u8(request[0]) | (u8(request[1]) << 8);
    const int count = u8(request[2]);
    auto fault = page_faults_.find(first);
    if (fault != page_faults_.end() && fault->active()) {
        // Replaces the letter's fault from here on, but exchange_sent_ is not reset: after a
        // normal echo, cut_after 10 leaves nine bytes of the answer.
        fault_ = *fault;
        if (fault->times > 0) --fault->times;
        fault->cut_after += fault->cut_step;
    }
    if (count == 0) note(QStringLiteral("page read of 0 pages"));
    // Noted but still answered: with 100 pages of memory, a read of 4 pages from 98 is reported as
    // 98-101, and the last two are sent as 0xFF.
    if (first + count > memory_pages_)
        note(QStringLiteral("page read beyond memory: pages %1-%2 of %3")
                 .arg(first)
                 .arg(first + count - 1)
                 .arg(memory_pages_));
    QByteArray payload;
    payload.reserve(count * kPageSize);
    for (int i = 0; i < count; ++i)
        payload += page(first + i);
    send(framed16(payload));
}

// "R": the reading body with the checksum of the type's generation.
void SimLogger::realtime_read() {
    // A body that was set is sent as it is, even an empty one; it does not follow later changes of
    // page 0.
    const QByteArray body = realtime_body_.value_or(default_realtime_body());
    send(is_older_generation(type_) ? framed8(body) : framed16(body));
}

// "S", then "T" and the three guard digits; the logger answers "f" and stops.
void SimLogger::stop() {
    // The count follows the guard's length at this moment: "T" and three digits make 4 bytes.
    expect(1 + int(stop_guard_.size()), &SimLogger::stop_guard);
}

void SimLogger::stop_guard(const QByteArray& request) {
    if (request != QByteArray("T") + stop_guard_) {
        note(QStringLiteral("stop with a wrong guard: %1").arg(WireLog::hex(request)));
        return;
    }
    // The state changes before the answer, so a fault that swallows the "f" still leaves the
    // logger stopped and the stop counted.
    logging_ = false;
    ++stop_count_;
    changes_ << QStringLiteral("stop");
    send(QByteArray(1, kStopDone));
}

} // namespace zelk::sim
