/*
 * Matches the three header records of one dataset by their sync text, and turns status codes and
 * sample rows into text for display. The table form of the block list first copies the time and
 * type of the scanned rows into memory, then feeds them one by one to the callback form, which
 * does all the formatting. That form needs a single pass and carries only the block number, the
 * sample count and the last time from row to row.
 */
#include "datasets/split_header.h"

#include "app/app.h"
#include "app/status_display.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

namespace zelk {

namespace {

// Gives back the number it was handed, so a caller can report and return in one statement. Without
// an App there is no display, and the number alone tells the failure.
int sync_problem(int which) {
    const QByteArray text = "Synchronisation problem with Master File " + QByteArray::number(which);
    if (has_app()) app().display().message_box(text, "Problem", MessageIcon::Stop);
    return which;
}

// Goes to the first visible record whose sync equals `sync`; false (at the end) when none.
bool seek_sync(dbf::Table& table, const QByteArray& sync) {
    return table.locate([&](const dbf::RecordView& r) { return r.value("sync").text() == sync; });
}

QByteArray number(qint64 n) {
    return QByteArray::number(n);
}

} // namespace

// The first failure ends the search: after a 2 master3 has not been moved, after a 3 master2
// already stands on its match.
int synchronise_master_record(dbf::Table& master1, dbf::Table& master2, dbf::Table& master3) {
    const QByteArray sync = master1.get("sync").text();
    // A blank sync would match any other record whose sync is equally blank, so it is refused
    // before the seeks.
    if (sync.trimmed().isEmpty()) return sync_problem(1);
    if (!seek_sync(master2, sync)) return sync_problem(2);
    if (!seek_sync(master3, sync)) return sync_problem(3);
    return 0;
}

QByteArray logstatus_to_text(qint64 logstatus) {
    switch (logstatus) {
    case 0:
        return "Logger Hibernating";
    case 1:
        return "Periodic Logging Stopped, Event Logging Running";
    case 2:
        return "Periodic and Event Logging Running";
    case 3:
        return "Periodic Logging Waiting for Start Event";
    case 4:
        return "Periodic Logging Waiting for Re-Start Event";
    default:
        return "Status Unknown";
    }
}

QByteArray logstatus_to_text(const dbf::Table& master1) {
    const dbf::Value v = master1.get("logstatus");
    // -1 lies outside the codes 0 to 4, so a null status gets the default text.
    return v.is_null() ? logstatus_to_text(-1) : logstatus_to_text(v.integer());
}

DataBlockList make_list_of_data_blocks(dbf::Table& dataset, const DateTimeFormat& format) {
    std::vector<DataBlockRow> rows;
    dataset.scan([&](const dbf::RecordView& r) {
        rows.push_back({r.value("sam_dt").datetime(), r.value("typename").text().trimmed()});
        return true;
    });
    // The position lives outside the callback and is captured by reference, so it advances from
    // call to call.
    size_t at = 0;
    return make_list_of_data_blocks(
        [&](DataBlockRow& row) {
            if (at == rows.size()) return false;
            row = rows[at++];
            return true;
        },
        format);
}

DataBlockList make_list_of_data_blocks(const std::function<bool(DataBlockRow&)>& next,
                                       const DateTimeFormat& format) {
    const QByteArray cr = "\r";
    const QByteArray blanks(12, ' ');
    const auto when = [&](const QDateTime& t) { return to_cp1252(format.datetime_text(t)); };
    const auto block_name = [&](int b, const QDateTime& t) {
        return "Block" + number(b) + " " + to_cp1252(format.date_text(t.date()));
    };
    DataBlockList list;
    QByteArray& out = list.text;
    int b = 1;
    qint64 c = 0;
    QDateTime last;
    bool first = true;
    DataBlockRow r;
    while (next(r)) {
        const QDateTime& t = r.sam_dt;
        if (first) {
            out += "Start" + number(b) + " " + when(t) + cr;
            list.alocationblock.push_back(block_name(b, t));
            first = false;
        }
        const QByteArray& type = r.type_name;
        if (type.startsWith("End of Block")) {
            // Written before this row is counted, so the end marker is not in the figure. Rows at
            // 10:00:00 and 10:10:00, then an end marker at 10:20:00, give "2 Samples" and an end
            // time of 10:19:59.
            out += blanks + number(c) + " Samples" + cr;
            out += "End" + number(b) + "  " + when(t.addSecs(-1)) + cr;
            ++b;
            out += QByteArray(36, '-') + cr;
        } else if (type.startsWith("Start of Block")) {
            out += "Start" + number(b) + " " + when(t.addSecs(1)) + cr;
            // The first row may itself be a block start: that block is named once.
            if (list.alocationblock.size() < size_t(b))
                list.alocationblock.push_back(block_name(b, t));
            c = 0;
        }
        ++c;
        // A copy is needed, since t refers to the row that the following call of next overwrites.
        last = t;
    }
    if (first) {
        // Nothing to list: no block for the spinners to choose.
        out = "---EOF" + QByteArray(28, '-') + cr;
        // b is already 1 here, so falling through would report one block for an empty list.
        list.blocks = 0;
        return list;
    }
    // A block still open at the last row is closed with that row's own time, without taking off a
    // second.
    out += blanks + number(c) + " Samples" + cr;
    out += "End" + number(b) + "  " + when(last) + cr;
    out += "---EOF" + QByteArray(28, '-') + cr;
    list.blocks = b;
    return list;
}

} // namespace zelk
