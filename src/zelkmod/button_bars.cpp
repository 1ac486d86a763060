/*
 * The actions and checks behind the module's buttons, working on the shared Zelk2Publics, the work
 * dataset and the open tables. Both download functions first need a packet size, then set the
 * expected packet count, and only then start the process through raise_process. The may_ functions
 * tell whether a command may go on, those for graph, report and values with a message when it may
 * not; status_facts gathers display texts from the current master1 record.
 */
#include "zelkmod/button_bars.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/folders.h"
#include "app/status_display.h"
#include "datasets/split_header.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "setup/logger_words.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/small_controls.h"
#include "zelkmod/zelk2_module.h"

#include <QDir>

namespace zelk {

namespace {

constexpr int kLeastGraphSamples = 6;
constexpr int kLeastReportSamples = 2;

qint64 mem_point() {
    dbf::Table* m1 = zelk2_table("master1");
    return m1 && !m1->eof() ? m1->get("mem_point").integer() : 0;
}

// The fields are set before process() runs, and step goes back to 1 so that each download starts
// from the beginning.
void raise_process(dl_process& process, qint64 dltype, qint64 dlstart) {
    process.dltype = dltype;
    process.dlstart = dlstart;
    process.step = 1;
    process.process();
}

bool no_packet_size() {
    disp_line("No download packet size is known for this link");
    return false;
}

} // namespace

// The size is worked out once and kept in local_packet_size; later calls return that without
// calling packet_size() again. An unlisted connection type gives 0, which is not kept and makes
// both downloads refuse.
qint64 download_packet_size() {
    Zelk2Publics& p = zelk2().publics;
    if (p.local_packet_size != 0) return p.local_packet_size;
    qint64 size = 0;
    switch (p.connection_type) {
    case 1:
        size = 2048;
        break;
    case 2: {
        dbf::Table* options = zelk2_table("options");
        const qint64 baud = options ? options->get("baud").integer() : 0;
        // A baud field of 4 or less gives 1024, a higher one 512; without an options table the 0
        // gives 1024.
        size = baud <= 4 ? 1024 : 512;
        break;
    }
    case 6:
        size = 200;
        break;
    default:
        return 0;
    }
    packet_size(size);
    p.local_packet_size = size;
    return size;
}

bool update_download(dl_process& process) {
    mark_active();
    const qint64 size = download_packet_size();
    if (size == 0) return no_packet_size();
    WorkDataset& d = zelk2().dataset;
    const auto last = d.last_visible();
    const double diff = last ? d.timediff(*last) : 0; // a blank reads as 0
    // NaN is the one value unequal to itself, so a blank time difference starts the download at 0.
    const qint64 start = diff == diff ? qint64(diff) : 0;
    // With mem_point 10000, start 4000 and size 1024, 6000 / 1024 is 5 in whole numbers, plus 2
    // makes 7 packets.
    zelk2().publics.pkts2dl = (mem_point() - start) / size + 2;
    raise_process(process, 1, start);
    return true;
}

bool download_all(dl_process& process) {
    const qint64 size = download_packet_size();
    if (size == 0) return no_packet_size();
    zelk2().publics.pkts2dl = mem_point() / size + 2;
    raise_process(process, 0, 0);
    return true;
}

bool may_graph() {
    if (zelk2().dataset.sample_count() < kLeastGraphSamples) {
        app().display().message_box("Insufficient Data to Graph", "Can't Graph", MessageIcon::Stop);
        return false;
    }
    // The channel map is made only once the sample count has passed, so a refused graph leaves it
    // alone.
    make_zelk2_out_ch_map();
    return true;
}

bool may_report() {
    if (zelk2().dataset.sample_count() < kLeastReportSamples) {
        app().display().message_box("Insufficient Data to Report", "Can't Report",
                                    MessageIcon::Stop);
        return false;
    }
    return true;
}

bool may_view_values() {
    if (zelk2().dataset.row_count() == 0) {
        app().display().message_box("This dataset is Empty\rThere is no data to view",
                                    "No Data to View", MessageIcon::Information);
        return false;
    }
    return true;
}

StatusFacts status_facts() {
    StatusFacts f;
    dbf::Table* m1 = zelk2_table("master1");
    // Without a current record, the facts stay at their defaults.
    if (!m1 || m1->eof()) return f;
    const auto text = [&](const char* field) { return m1->get(field).text(); };
    const auto number = [&](const char* field) {
        return QByteArray::number(m1->get(field).integer());
    };
    const auto when = [](const dbf::Value& v) {
        return v.is_null() ? QByteArray()
                           : to_cp1252(app().environment.date_time.datetime_text(v.datetime()));
    };
    f.type = zelk2_type_long(m1->get("logtype").integer());
    f.firmware = firmware_to_text();
    f.serial = text("serialnum");
    f.trips = number("trips");
    f.log_status = logstatus_to_text(*m1);
    f.period = period_to_text(m1->get("period").integer());
    f.total_samples = number("totsamples");
    f.comment = text("user");
    f.location = text("location");
    f.project = text("project");
    f.last_started = when(m1->get("lastprog"));
    f.log_time = number("logtime");
    f.start = number("start");
    const qint64 stop = m1->get("stop").integer();
    // A stop equal to or below the start, such as 0 and 0, counts as no stop time.
    f.stop = stop > m1->get("start").integer() ? QByteArray::number(stop) : "No Stop Time Set";
    f.last_sync = when(m1->get("lastsync"));
    return f;
}

bool may_edit_header() {
    return zelk2().publics.access_level != 1;
}

void open_dataset_file(const std::function<QString(const QString& folder)>& choose,
                       const std::function<bool(const QString& file)>& open_file) {
    QString file;
    {
        // The inner block limits the guard's life to the choice of the file: it ends before
        // open_file runs. The folder is changed only if datapath is not blank.
        const CurrentFolderGuard remembered;
        dbf::Table* options = zelk2_table("options");
        const QString folder =
            options ? from_cp1252(options->get("datapath").text().trimmed()) : QString();
        if (!folder.isEmpty()) QDir::setCurrent(folder);
        file = choose(folder);
    }
    // An empty name means that nothing was chosen; neither open_file nor the data page is then
    // called.
    if (file.isEmpty()) return;
    open_file(file);
    if (const auto& front = zelk2().host.show_data_page) front();
}

} // namespace zelk
