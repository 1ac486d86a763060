#include "link/download.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/checksum.h"
#include "link/comm_port.h"
#include "link/command.h"
#include "link/download_tables.h"
#include "link/link_context.h"
#include "link/memory_model.h"
#include "link/older_download.h"
#include "link/sample_decoding.h"
#include "link/serial_transport.h"
#include "logger_model/logger_family.h"
#include "platform/clock.h"
#include "platform/wait.h"

#include <algorithm>
#include <functional>

namespace zelk {

namespace {

constexpr qint64 kPauseModemMs = 100; // between the numbers of the page request on a modem

constexpr char kNoCarrier[] = "NO CARRIER";

bool slot_exists(qint64 page) {
    return page >= 1 && page <= kRawDataPages;
}

QByteArray& slot(qint64 page) {
    return app().publics.raw_data[size_t(page - 1)];
}

// A call is up through a modem on the serial port: the modem's own words and carrier line
// then tell a lost call.
bool modem_call_up() {
    const App& a = app();
    return a.publics.comm_mode_modem && !a.publics.comm_mode_modem_connecting &&
           a.transport_kind == TransportKind::Serial;
}

bool says_no_carrier(const QByteArray& bytes) {
    return bytes.contains(kNoCarrier);
}

// The carrier line of the modem's port, for one download: lost when it was held at the start
// and no longer is. A port whose line never showed a carrier (none wired) is judged by the
// modem's words alone.
class CarrierLine {
  public:
    CarrierLine() : held_(modem_call_up() && link_context().comm().carrier_detect()) {}
    bool dropped() const { return held_ && !link_context().comm().carrier_detect(); }

  private:
    bool held_;
};

} // namespace

BlockFault fetch_block(qint64 firstpage, qint64 count) {
    Exchange exchange; // comm_port_in_use for the block, put back on every way out
    SerialTransport& t = exchange.t();
    Clock& clock = current_clock();
    Publics& p = app().publics;
    const auto fails = [](BlockFault fault, const QByteArray& reason) {
        command_fails(reason);
        return fault;
    };

    // Over a modem what waits is looked at before it goes: the modem's word for a lost call.
    const bool modem = modem_call_up();
    if (modem && says_no_carrier(t.GetSerialStr()))
        return fails(BlockFault::CarrierLost, kNoCarrier);
    t.ClearSerialBuff();
    const qint64 expected = count * kPageBytes + 3;
    if (!ping_sequence(t)) return BlockFault::NotAcknowledged;

    const qint64 gap = page_request_pause_ms(kPauseModemMs);
    t.PutSerialChar("D");
    t.PutSerialByte(int(firstpage & 0xFF));
    pause(clock, gap);
    t.PutSerialByte(int((firstpage >> 8) & 0xFF));
    pause(clock, gap);
    t.PutSerialByte(int(count & 0xFF));
    const qint64 sent = clock.elapsed_ms();

    QByteArray reply;
    auto collect = [&] {
        if (reply.size() < expected) reply += t.GetSerialStr();
        return reply.size() >= expected || (modem && says_no_carrier(reply));
    };
    // Waits until `done` or `until_ms` after the command; a cancel pressed meanwhile is asked
    // at once (Yes abandons), and on No the wait goes on.
    auto await = [&](const std::function<bool()>& done, qint64 until_ms) {
        for (;;) {
            const qint64 left = std::max<qint64>(until_ms - (clock.elapsed_ms() - sent), 0);
            if (wait_until(
                    clock, [&] { return done() || p.cancel; }, left) &&
                !p.cancel)
                return true;
            if (!p.cancel) return false;
            check_download_cancel();
            if (done()) return true;
        }
    };
    const auto carrier_lost = [&] { return modem && says_no_carrier(reply); };
    await([&] { return collect() || reply.size() >= kFirstBytesWanted; }, kFirstBytesWaitMs);
    if (carrier_lost()) return fails(BlockFault::CarrierLost, kNoCarrier);
    if (reply.size() < expected && reply.size() < kFirstBytesWanted)
        return fails(BlockFault::FewBytes,
                     "Only " + QByteArray::number(reply.size()) + "bytes received in 3 seconds");
    if (!await(collect, kBlockTimeoutMs)) message_display("Download Block Timeout");
    if (carrier_lost()) return fails(BlockFault::CarrierLost, kNoCarrier);
    if (reply.size() < expected)
        return fails(BlockFault::TooShort, "Data Too Short" + wide10(reply.size()));

    // The echo byte goes; the pages and their checksum follow; later bytes are ignored.
    const qsizetype payload = qsizetype(count * kPageBytes);
    const QByteArrayView pages = QByteArrayView(reply).sliced(1, payload);
    const quint16 computed = checksum16(pages);
    const quint16 logger = received16(QByteArrayView(reply).sliced(1 + payload, 2));
    if (logger != computed)
        return fails(BlockFault::Checksum,
                     "Checksum Failed " + wide10(logger) + " " + wide10(computed));

    for (qint64 k = 0; k < count; ++k)
        if (slot_exists(firstpage + k))
            slot(firstpage + k) = reply.mid(qsizetype(1 + k * kPageBytes), kPageBytes);

    // Events run between blocks, so "Cancel Download" can be pressed.
    pump_events();
    check_download_cancel();
    return BlockFault::None;
}

bool Download1Block(qint64 firstpage, qint64 count) {
    return fetch_block(firstpage, count) == BlockFault::None;
}

DownloadReport& download_report() {
    return app().service<DownloadReport>();
}

QByteArray skipped_blocks_text(const std::vector<SkippedBlock>& skipped) {
    QByteArray text;
    for (const SkippedBlock& b : skipped) {
        if (!text.isEmpty()) text += "\r";
        text += "Block " + QByteArray::number(b.block) + " (pages " +
                QByteArray::number(b.first_page) + " to " +
                QByteArray::number(b.first_page + b.count - 1) + ") given up after " +
                QByteArray::number(b.tries) + " tries: " + b.reason;
    }
    return text;
}

QByteArray incomplete_download_text(const QByteArray& missing, const DownloadReport& report) {
    QByteArray text = report.lost.isEmpty() ? missing : report.lost + "\r\r" + missing;
    if (!report.skipped.empty()) text += "\r\r" + skipped_blocks_text(report.skipped);
    return text;
}

PageBufferGuard::PageBufferGuard()
    : raw_data_(app().publics.raw_data), pages_(app().publics.adownloadpages) {}

PageBufferGuard::~PageBufferGuard() {
    if (kept_) return;
    Publics& p = app().publics;
    p.raw_data = std::move(raw_data_);
    p.adownloadpages = std::move(pages_);
}

namespace {

// The wait window's Cancel while the blocks come: it sets `cancel` as "Cancel Download" does.
class CancelOffer {
  public:
    CancelOffer() {
        app().display().offer_wait_cancel([] { app().publics.cancel = true; });
    }
    ~CancelOffer() { app().display().offer_wait_cancel({}); }
    CancelOffer(const CancelOffer&) = delete;
    CancelOffer& operator=(const CancelOffer&) = delete;
};

} // namespace

bool downloadgetblocks() {
    const std::vector<qint64> pages = app().publics.adownloadpages;
    return downloadgetblocks(pages);
}

bool downloadgetblocks(const std::vector<qint64>& pages) {
    Publics& p = app().publics;
    DownloadReport& report = download_report();
    report = {};
    if (port_held_elsewhere()) return refuse_port_in_use(); // inside another exchange's wait
    if (!logger_tables()) return false;
    if (is_older_generation(current_logtype())) return GetKWZNdata();

    PageBufferGuard guard; // a download of which nothing came leaves the buffer as it was
    CancelOffer offer;
    const qint64 total = qint64(pages.size());
    // Pages of an earlier download must not stand in for pages this one could not fetch.
    for (qint64 page : pages)
        if (slot_exists(page)) slot(page).clear();

    const qint64 limit = p.comm_mode_radio   ? kRadioBlockPages
                         : p.comm_mode_modem ? kModemBlockPages
                                             : kDirectBlockPages;
    const CarrierLine carrier;
    std::vector<SkippedBlock> skipped;
    bool any = total == 0;
    qint64 block = 0;
    for (qint64 i = 0; i < total && report.lost.isEmpty();) {
        qint64 j = i; // the block's last position
        while (j + 1 < total && pages[size_t(j + 1)] == pages[size_t(j)] + 1 && j + 1 - i < limit)
            ++j;
        const qint64 first = pages[size_t(i)];
        const qint64 count = j - i + 1;
        ++block;
        message_display("Downloading..." + QByteArray::number((j + 1) * 100 / total) + "%");
        QByteArray reason;
        int tries = 0, unanswered = 0;
        bool fetched = false;
        while (tries < kBlockTries) {
            if (tries > 0) {
                message_display("Block " + QByteArray::number(block) + ", try " +
                                QByteArray::number(tries + 1) + " of " +
                                QByteArray::number(kBlockTries) + " ~ " + reason);
                pump_events();
                check_download_cancel();
            }
            ++tries;
            BlockFault fault = fetch_block(first, count);
            if ((fetched = fault == BlockFault::None)) break;
            reason = p.errormessage;
            if (fault != BlockFault::CarrierLost && carrier.dropped()) {
                fault = BlockFault::CarrierLost;
                reason = kNoCarrier;
            }
            // A fault of the block is tried again; a logger gone is not.
            unanswered = fault == BlockFault::NotAcknowledged ? unanswered + 1 : 0;
            if (fault == BlockFault::CarrierLost || unanswered >= kUnansweredTries) {
                report.lost = "Connection lost: " + reason;
                break;
            }
        }
        if (fetched)
            any = true;
        else
            skipped.push_back({block, first, count, tries, reason});
        i = j + 1;
    }
    if (!any) {
        // Nothing came: the dataset and the buffer stay as they were.
        const SkippedBlock& last = skipped.back();
        p.errormessage = !report.lost.isEmpty()
                             ? report.lost
                             : "Download Failed at Pages " + QByteArray::number(last.first_page) +
                                   " to " + QByteArray::number(last.first_page + last.count - 1) +
                                   " ~ " + last.reason;
        message_display(p.errormessage);
        return false;
    }
    guard.keep();
    report.pending = true;
    report.skipped = std::move(skipped);
    if (!report.skipped.empty()) {
        p.errormessage = skipped_blocks_text(report.skipped);
        if (!report.lost.isEmpty()) p.errormessage = report.lost + "\r" + p.errormessage;
        message_display(p.errormessage);
    }
    return true;
}

bool processloaddata(qint64 first, qint64 last) {
    Publics& p = app().publics;
    download_report() = {}; // a file's pages, not a download's
    loadPagesToDownload(first, last);
    const std::optional<MemoryModel> model = current_memory_model();
    if (!model) return false;
    const qint64 c = model->config_pages;
    const std::vector<qint64>& pages = p.adownloadpages;
    // Up to the highest page the samples need (a range that starts past the ring's start needs
    // more than the list's length), never past the ring or the page buffer.
    qint64 top = c + qint64(pages.size());
    for (qint64 page : pages)
        top = std::max(top, page);
    top = std::min({top, model->last_data_page(), qint64(kRawDataPages)});
    // Pages of an earlier download or image must not stand in for what this image lacks.
    for (qint64 page : pages)
        if (slot_exists(page)) slot(page).clear();
    const qint64 held = p.loaddata.size() / kPageBytes + 1;
    for (qint64 k = c; k <= top && k - c <= held; ++k)
        slot(k) = p.loaddata.mid(qsizetype((k - c) * kPageBytes), kPageBytes);
    return ProcessData(first, last);
}

} // namespace zelk
