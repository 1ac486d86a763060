/*
 * Reads and changes the gain within a kept copy of configuration page 1, and builds two plain
 * texts for display. A write needs an earlier successful read, because it patches the kept page
 * and sends the whole of it back, leaving the other bytes as they were read. Outcomes are told in
 * message boxes as well as by the return value. The two text functions only gather state; the sync
 * listing moves the shared tables' record pointers and puts them back.
 */
#include "production/reference_calibration.h"

#include "app/app.h"
#include "app/main_timers.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/page_commands.h"
#include "link/write_commands.h"
#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "production/batch_station.h"

namespace zelk {

namespace {

constexpr int kGainOffset = 153; // bytes 154 and 155 counted from 1

void box(const QByteArray& text) {
    app().display().message_box(text, {}, MessageIcon::None);
}

QByteArray truth(bool on) {
    return on ? "true" : "false";
}

} // namespace

// Bytes 0x34 and 0x12 give 52 + 256 * 18 = 4660. The casts to quint8 matter where char is signed:
// 0xFF would count as -1. A page shorter than 155 bytes gives 0, which cannot be told from a
// stored gain of 0.
qint64 reference_gain(const QByteArray& page) {
    if (page.size() < kGainOffset + 2) return 0;
    return quint8(page[kGainOffset]) + 256 * qint64(quint8(page[kGainOffset + 1]));
}

std::optional<qint64> ReferenceCalibration::read() {
    const std::optional<QByteArray> page = getpage(1);
    if (!page || page->size() < 256) {
        box("Read Failed");
        return std::nullopt;
    }
    // Reached only after a good read, so a failed one leaves the page kept earlier in place. The
    // cut to 256 bytes gives write the size it tests for.
    page_ = page->left(256);
    const qint64 gain = reference_gain(page_);
    // With no live record, the gain is still returned and just not stored.
    if (std::optional<RegistryRecord> r = live_record())
        r->set("refcalgain", dbf::Value(double(gain)));
    return gain;
}

bool ReferenceCalibration::write(qint64 gain) {
    if (page_.size() < 256) {
        box("Read the logger first: there is no page to write");
        return false;
    }
    if (gain < 0 || gain > kMaxReferenceGain) {
        box("The gain must lie between 0 and 65535");
        return false;
    }
    // The change is made on a copy, so that after a failed write page_ still holds what was last
    // read or written.
    QByteArray page = page_;
    // The reverse of reference_gain: 4660 is 0x1234, so 0x34 goes into the first byte and 0x12
    // into the second.
    page[kGainOffset] = char(gain & 0xFF);
    page[kGainOffset + 1] = char((gain & 0xFF00) >> 8);
    if (std::optional<RegistryRecord> r = live_record())
        r->set("refcalgain", dbf::Value(double(gain)));
    const bool written = CommandPutconfig2(page);
    box(written ? "Good Write" : "Bad Write");
    // A further write without a new read then starts from the bytes just sent.
    if (written) page_ = page;
    return written;
}

// The three line states are asked for only while the port is open; with a closed port they show
// "false" without a call to it.
QByteArray watch_text() {
    const Publics& p = app().publics;
    CommPort& comm = link_context().comm();
    const bool open = comm.is_open();
    QByteArrayList lines;
    lines << "sys_status = " + p.sys_status;
    lines << "sys_connected = " + truth(p.sys_connected);
    lines << "comm_port_in_use = " + truth(p.comm_port_in_use);
    lines << "comm_mode_modem = " + truth(p.comm_mode_modem);
    lines << "comm_mode_modem_connecting = " + truth(p.comm_mode_modem_connecting);
    lines << "comm_mode_radio = " + truth(p.comm_mode_radio);
    lines << "in USB Mode = " + truth(p.in_usb_mode);
    lines << (main_timers().on(MainTimer::Timer1) ? "Timer1 enabled" : "Timer1 disabled");
    lines << "DelayBeforeCharSend = " + QByteArray::number(p.delaybeforecharsend);
    lines << "Comm Port CD Holding state = " + truth(open && comm.carrier_detect());
    lines << "Comm Port DSR Holding state = " + truth(open && comm.dsr());
    lines << "Comm Port CTS Holding state = " + truth(open && comm.cts());
    lines << "Comm Port Open = " + truth(open);
    lines << "Autotask = " + truth(app().tables().field("options", "autotask").toBool());
    lines << (main_timers().on(MainTimer::task_wizard_timer) ? "Task Wizard Timer ON"
                                                             : "Task Wizard Timer Off");
    for (int n = 1; n <= 8; ++n)
        lines << "Custeq" + QByteArray::number(n) + " = " + p.custeq(n);
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r";
    return text;
}

SyncListing sync_listing() {
    SyncListing listing;
    Tables* tables = shared_tables();
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    dbf::Table* submaster = tables ? tables->table("submaster") : nullptr;
    if (!master || !submaster) return listing;
    // The tables are shared with the rest of the program, so the selected table and both record
    // numbers are noted here and restored after the scan.
    const QByteArray selected = tables->selected();
    const qint64 master_at = master->recno(), sub_at = submaster->recno();
    listing.master_records = master->reccount();
    listing.submaster_records = submaster->reccount();
    master->scan([&](const dbf::RecordView& m) {
        const qint64 n = m.recno();
        // The record-number relation: the same number, or past the end when there is none.
        const qint64 paired = n <= listing.submaster_records ? n : listing.submaster_records + 1;
        QByteArray sub_sync;
        // With 3 submaster records, master record 5 is paired with 4, one past the end. No move is
        // made then, and the key line holds only its indent.
        if (paired <= listing.submaster_records && submaster->go(paired))
            sub_sync = submaster->get("sync").text();
        listing.text += "  Master " + QByteArray::number(n).rightJustified(3) + "     SubMaster " +
                        QByteArray::number(paired).rightJustified(3) + "  " +
                        m.value("filename").text().trimmed() + "\r";
        listing.text += "   " + m.value("sync").text() + "\r";
        listing.text += "   " + sub_sync + "\r";
        listing.text += "\r";
        return true;
    });
    master->go(master_at);
    submaster->go(sub_at);
    tables->select(selected);
    return listing;
}

} // namespace zelk
