/*
 * Switches master1 between its logger and location sets, loads the chosen record's sample table
 * into the work dataset and narrows that dataset to a range of blocks. Both load functions put
 * master1 on the record and then share load_current, which empties the work dataset, reads the
 * samples and builds the selector's labels. The filter, active record number, work dataset and
 * block values live in zelk2(). select_blocks compares against the block count that
 * open_block_select stored, so the list has to be made before a range is chosen. Both removals end
 * in remove_current.
 */
#include "zelkmod/dataset_selection.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "datasets/split_header.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "setup/logger_words.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/zelk2_module.h"

#include <QDir>
#include <QFileInfo>

namespace zelk {

namespace {

QByteArray when(const QDateTime& t) {
    return to_cp1252(app().environment.date_time.datetime_text(t));
}

// Names compare whole, without their outer blanks and in capitals.
QByteArray name_key(const QByteArray& text) {
    // For example, " Mill 3 " and "MILL 3" give the same key, while "Mill 30" does not.
    return text.trimmed().toUpper();
}

bool is_block_start(const QByteArray& type_name) {
    // As the shared block list reads the markers, so that both count the same blocks.
    return type_name.trimmed().startsWith("Start of Block");
}
bool is_block_end(const QByteArray& type_name) {
    return type_name.trimmed().startsWith("End of Block");
}

void redraw_host() {
    // The host may have left the callback unset, in which case nothing is redrawn.
    if (const auto& f = zelk2().host.change_connection_status) f();
}

void set_sets(int mode, Master1Filter filter, bool make_last_current) {
    Zelk2Module& z = zelk2();
    z.publics.dataset_mode = mode;
    // The filter has to be in place before master1_rows is asked, so that the last row is taken
    // from the new set.
    z.master1_filter = filter;
    if (make_last_current) {
        const std::vector<qint64> rows = z.master1_rows();
        // An empty set leaves master1 on the record it had.
        if (dbf::Table* m = zelk2_table("master1"); m && !rows.empty()) m->go(rows.back());
    }
    redraw_host();
}

// Steps 3 to 6 of a load, with master1 on the chosen record.
LoadResult load_current(bool location) {
    // Expects master1 open and already on the chosen record; both callers see to that. From here
    // on each exit carries an outcome, and labels are filled only after the samples were read.
    Zelk2Module& z = zelk2();
    dbf::Table* m1 = zelk2_table("master1");
    dbf::Table* m2 = zelk2_table("master2");
    dbf::Table* m3 = zelk2_table("master3");
    LoadResult result;
    // The record is remembered first because synchronising works on master1 too; go_active returns
    // to it before any field is read.
    mark_active();
    // A broken header is told about; the samples still load.
    if (m2 && m3) synchronise_master_record(*m1, *m2, *m3);
    go_active();
    mirror_master_record();
    clear_dataset_filter();
    // Emptied before the file is looked for, so that a missing sample table cannot leave the
    // previous dataset's rows behind under the new name.
    z.dataset.clear();
    const QByteArray name = m1->get("descript").text().trimmed();
    const QString path = sample_table_path(name);
    if (!QFileInfo::exists(path)) {
        app().display().message_box("Dataset File for " + name + " NOT Found",
                                    "Could not find Dataset", MessageIcon::Warning);
        result.outcome = LoadOutcome::SampleTableMissing;
        return result;
    }
    QString why;
    if (!z.dataset.load(path, &why)) {
        app().display().message_box("Dataset File for " + name + " could not be read\r\r" +
                                        to_cp1252(why),
                                    "Could not read Dataset", MessageIcon::Warning);
        result.outcome = LoadOutcome::SampleTableDamaged;
        return result;
    }
    WorkDataset& d = z.dataset;
    SelectorLabels& l = result.labels;
    // The labels come from the visible rows; a dataset with none keeps the from, samples and to
    // labels empty.
    if (const auto first = d.first_visible()) l.from = "From: " + when(d.sam_dt(*first));
    if (const auto last = d.last_visible()) {
        // This is the sample number of the last visible row, not a count of rows: a last row
        // numbered 500 reads "500 Samples".
        l.samples = QByteArray::number(d.sam_num(*last)) + " Samples";
        l.to = "To:      " + when(d.sam_dt(*last));
    }
    const QByteArray place = m1->get("location").text();
    if (location) {
        l.location = "Location: " + place.trimmed();
        // Stands when master1reset is not open, has no location field or holds no matching
        // location.
        l.comment = "...";
        if (dbf::Table* reset = zelk2_table("master1reset")) {
            const int f = reset->field_index("location");
            // A successful locate leaves the table on the matching record, so the user field below
            // is read from it.
            if (f >= 0 && reset->locate([&](const dbf::RecordView& r) {
                    return name_key(r.value(f).text()) == name_key(place);
                }))
                l.comment = reset->get("user").text().trimmed();
        }
    } else {
        l.logger_type = zelk2_type_short(m1->get("logtype").integer());
        l.period = "Period: " + period_to_text(m1->get("period").integer());
        l.serial = "Sn" + m1->get("serialnum").text();
        l.trip = "Trip " + QByteArray::number(m1->get("trips").integer());
        l.location = "Location: " + place;
    }
    // The channel map is rebuilt for the new dataset before the channel list is made.
    make_zelk2_out_ch_map();
    l.channels = make_list_of_logged_channels();
    if (location) l.blocks = open_block_select();
    result.outcome = LoadOutcome::Loaded;
    return result;
}

QByteArray removal_question(const QByteArray& name) {
    // Nothing reads a removed dataset back from the data folder: say where it comes back from.
    const QByteArray samples = to_cp1252(QDir::toNativeSeparators(zelk2_samples_folder()));
    return "Do you want to remove the dataset " + name + " from the Dataset Selector ?\r\r" +
           "This will NOT delete the dataset's samples, which stay in " + samples + ".\r" +
           "A logger's dataset can be read again from its logger with \"New / Update Data\" "
           "while the logger holds its samples.\r\r" +
           "Yes to remove         No to retain";
}

// The question, then the current master1 record deleted and the table packed.
bool remove_current(const char* history) {
    // Works on whatever record master1 stands on, so the caller positions it first. Anything but
    // Yes leaves the table as it is.
    dbf::Table* m1 = zelk2_table("master1");
    if (!m1 || m1->eof()) return false;
    const QByteArray name = m1->get("descript").text().trimmed();
    if (app().dialogs().ask(removal_question(name), "Dataset Selector", MessageIcon::Question,
                            Buttons::YesNo) != Answer::Yes)
        return false;
    // Deleting only marks the record; packing takes it out of the table, and is tried only when
    // the marking worked.
    if (!m1->delete_record() || !m1->pack()) {
        app().display().message_box("The dataset " + name + " could not be removed\r\r" +
                                        to_cp1252(m1->error()),
                                    "Dataset Selector", MessageIcon::Warning);
        return false;
    }
    // Packing renumbers the records behind the removed one, so a remembered number could point at
    // another dataset.
    zelk2().active_recno = 0;
    redraw_host();
    disp_line(name + history);
    return true;
}

// The two flags say which button is offered, which is the opposite of the current state: an active
// location shows the archive button. Without a current record neither is shown and the label is
// empty.
LocationState state_of_current() {
    LocationState s;
    dbf::Table* m1 = zelk2_table("master1");
    if (!m1 || m1->eof()) return s;
    const bool active = m1->get("logtype").integer() == kActiveLocationType;
    s.archive_shown = active;
    s.active_shown = !active;
    s.label = active ? "This Location is Active" : "This Location is Arcived";
    return s;
}

} // namespace

void show_logger_datasets(bool make_last_current) {
    set_sets(1, Master1Filter::LoggerDatasets, make_last_current);
}

void show_location_datasets(bool make_last_current) {
    set_sets(2, Master1Filter::LocationDatasets, make_last_current);
}

// A record that cannot be reached or is marked deleted gives NotFound with empty labels, and the
// work table is not touched.
LoadResult load_logger_dataset(qint64 recno) {
    zelk2().master1_filter = Master1Filter::LoggerDatasets;
    dbf::Table* m1 = zelk2_table("master1");
    if (!m1 || !m1->go(recno) || m1->deleted()) return {};
    return load_current(false);
}

LoadResult load_location_dataset(const QByteArray& name) {
    Zelk2Module& z = zelk2();
    z.master1_filter = Master1Filter::LocationDatasets;
    dbf::Table* m1 = zelk2_table("master1");
    if (!m1) return {};
    const QByteArray wanted = name_key(name);
    // The search moves master1 from row to row, so the old position is kept for the case where
    // nothing matches.
    const qint64 before = m1->recno();
    // Record numbers start at 1, which leaves 0 free to mean that no name matched.
    qint64 found = 0;
    for (qint64 recno : z.master1_rows()) {
        m1->go(recno);
        if (name_key(m1->get("descript").text()) == wanted) {
            found = recno;
            break;
        }
    }
    if (!found) {
        // A position outside the records, such as past the last one, is not restored.
        if (before >= 1 && before <= m1->reccount()) m1->go(before);
        app().display().message_box(wanted + " Not found ", "", MessageIcon::None);
        return {};
    }
    m1->go(found);
    return load_current(true);
}

bool remove_logger_dataset() {
    // Browsing may have moved master1, so the active record is made current again before it is
    // removed.
    go_active();
    return remove_current(" removed from the Dataset History");
}

LocationState open_location_editor() {
    zelk2().master1_filter = Master1Filter::ArchiveAndActive;
    return state_of_current();
}

// The entries come in the order of the scan. The binary search needs master1_rows in ascending
// record order; an unsorted list would silently drop entries.
std::vector<LocationEntry> location_entries() {
    std::vector<LocationEntry> entries;
    dbf::Table* m1 = zelk2_table("master1");
    if (!m1) return entries;
    const int f = m1->field_index("location");
    const std::vector<qint64> rows = zelk2().master1_rows();
    m1->scan([&](const dbf::RecordView& r) {
        if (std::binary_search(rows.begin(), rows.end(), r.recno()))
            entries.push_back({r.recno(), r.value(f).text().trimmed()});
        return true;
    });
    return entries;
}

LocationState choose_location(qint64 recno) {
    if (dbf::Table* m1 = zelk2_table("master1")) m1->go(recno);
    return state_of_current();
}

// Changes the stored type and swaps the offered button: after archiving, only the active button
// shows. Without a current record the state comes back unchanged.
LocationState mark_location(bool archive, const LocationState& before) {
    dbf::Table* m1 = zelk2_table("master1");
    if (!m1 || m1->eof()) return before;
    m1->replace("logtype", dbf::Value(archive ? kArchivedLocationType : kActiveLocationType));
    // Written out at once rather than when the table is next flushed or closed.
    m1->flush();
    LocationState s = before;
    s.archive_shown = !archive;
    s.active_shown = archive;
    return s;
}

bool delete_location() {
    return remove_current(" removed from the Location Dataset History");
}

void leave_location_editor() {
    zelk2().master1_filter = Master1Filter::LocationDatasets;
}

// Feeds the shared block list one visible row at a time; returning false ends the list. A filter
// set earlier by select_blocks therefore limits which blocks are listed and counted.
QByteArray open_block_select() {
    Zelk2Module& z = zelk2();
    WorkDataset& d = z.dataset;
    const std::span<const qint64> rows = d.visible();
    size_t at = 0;
    const DataBlockList list = make_list_of_data_blocks(
        [&](DataBlockRow& row) {
            if (at == rows.size()) return false;
            const qint64 r = rows[at++];
            row.sam_dt = d.sam_dt(r);
            row.type_name = d.type_name(r).trimmed();
            return true;
        },
        app().environment.date_time);
    z.publics.blocks_in_loc_file = list.blocks;
    z.publics.alocationblock = list.alocationblock;
    return list.text;
}

// A from-block of 5 with a to-block of 3 gives 5; with a to-block of 8 it stays 8.
int to_block_after_from_change(int from, int to) {
    return from > to ? from : to;
}

int to_block_after_to_change(int from, int to) {
    return to < from ? from : to;
}

// The range starts as the first and last visible rows, and each end moves only when its marker is
// found. An end whose marker is missing keeps that outer row.
std::optional<QByteArray> select_blocks(int from, int to) {
    Zelk2Module& z = zelk2();
    WorkDataset& d = z.dataset;
    const std::vector<qint64> rows(d.visible().begin(), d.visible().end());
    if (rows.empty()) return std::nullopt;
    QDateTime start = d.sam_dt(rows.front());
    QDateTime end = d.sam_dt(rows.back());
    if (from != 1) {
        // Block 1 begins with the data itself, so counting starts at 1 and the first start marker
        // opens block 2. For block 3 the second marker is taken, and the range begins one second
        // after it to leave the marker row out.
        int count = 1;
        for (qint64 r : rows)
            if (is_block_start(d.type_name(r)) && ++count == from) {
                start = d.sam_dt(r).addSecs(1);
                break;
            }
    }
    if (to != z.publics.blocks_in_loc_file) {
        // Each end marker closes a block, so counting starts at 0: for block 2 the second end
        // marker is taken and the range stops one second before it. The last block needs no
        // search, as it runs to the last row.
        int count = 0;
        for (qint64 r : rows)
            if (is_block_end(d.type_name(r)) && ++count == to) {
                end = d.sam_dt(r).addSecs(-1);
                break;
            }
    }
    z.publics.block_from_dt = start;
    z.publics.block_to_dt = end;
    d.set_filter(start, end);
    return "Data Range\rFrom " + when(start) + "    To " + when(end);
}

QByteArray chosen_name() {
    dbf::Table* m1 = zelk2_table("master1");
    return m1 && !m1->eof() ? m1->get("descript").text().trimmed() : QByteArray();
}

} // namespace zelk
