// The second viewer module's ground: its folder and tables, the publics its host declares for
// it, what it asks of the host window, the filter its selectors set on master1, and the work
// table `dataset`. One Zelk2Module per App (zelk2()).
//
// The module's own folder is "ZELK7/zelk2/" under the data root: master1, master2, master3,
// master1reset, location, options (the module's settings, alias `options`), report_template,
// language, event_type, con_trigger, the viewer's one-record registry `master` (viewer.dbf:
// the chosen dataset's type, serial number and trips, which the shared logger words and the
// graph printout read) and the work table dataset.dbf. The datasets' sample tables lie in its
// folder "samples/", one per dataset, named after the dataset's descript reduced to a safe file
// name. The logger-kind catalogue zelk2_logtype opens as `logtype`, the shared probe catalogue as
// `probes`.
#pragma once

#include "zelkmod/work_dataset.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace zelk {

class Tables;

QString zelk2_folder();         // data root + "/ZELK7/zelk2/"
QString zelk2_samples_folder(); // zelk2_folder() + "samples/"
// The scratch copies of the module's windows: their folder, a name not in use there ("temp"
// and eight digits), and the tidying at start of the copies a crash left behind.
QString zelk2_scratch_folder(); // zelk2_folder() + "scratch/"
QString new_scratch_name();
void remove_scratch_copies();
// The sample table of a dataset: its descript without outer blanks, made a safe file name,
// with ".dbf", in the samples folder.
QString sample_table_path(const QByteArray& descript);

// The tables every window of the module finds open, by alias, and where each lies.
struct Zelk2Table {
    const char* alias;
    const char* file;      // in zelk2_folder(), without ".dbf"
    const char* template_; // in the program folder, without ".dbf"
};
const std::vector<Zelk2Table>& zelk2_tables();

// Lays down the module's folders and every missing table from its template (never replacing
// a file), then opens them in `tables` with the catalogues and the work table. A blank
// datapath or exportpath gets the module's own folder "data/" or "export/". False, with the
// reason, when a table cannot be laid down or opened.
bool open_zelk2_tables(Tables& tables, QString* why);

// The start of the viewer in the current App: the folder publics and the data tree, the shared
// tables (open_zelk2_tables), the date and time format of the module's options, and the
// scratch copies an earlier run left. False, with the reason, when the tables cannot be opened.
bool start_zelk2(QString* why);

// The publics the host declares before the module is used, by their names.
struct Zelk2Publics {
    int dataset_mode = 1;    // 1 logger datasets, 2 location datasets, 3 a project view
    int connection_type = 2; // 1 RS232, 2 USB, 6 GSM
    qint64 local_packet_size = 0;
    int access_level = 0; // 1 forbids editing the logger ID, location and project
    int blocks_in_loc_file = 0;
    std::vector<QByteArray> alocationblock;
    QDateTime block_from_dt, block_to_dt;
    bool export_bailout = false;
    qint64 pkts2dl = 0;          // packets the download process is to fetch
    qint64 link_packet_size = 0; // what packet_size handed on
};

// What the module requires of its host window.
struct Zelk2Host {
    // After a selector changed its filter on master1 or a dataset was removed from it.
    std::function<void()> change_connection_status;
    // A status line of the host.
    std::function<void(const QByteArray&)> disp_line;
    // The page `Data` with the data button bar databuttons1 to the front.
    std::function<void()> show_data_page;
    // Whether the channels chosen so far in the host's mode rows are acceptable.
    std::function<bool()> count_out_channels;
    // A logger dataset read just now: listed among the logger datasets and entered.
    std::function<void(qint64 recno)> show_dataset;
};

// The filters the selectors set on master1.
enum class Master1Filter { None, LoggerDatasets, LocationDatasets, ArchiveAndActive };

class Zelk2Module {
  public:
    Zelk2Publics publics;
    Zelk2Host host;
    WorkDataset dataset;

    Master1Filter master1_filter = Master1Filter::None;
    qint64 active_recno = 0; // mark_active

    // Whether a master1 record passes the present filter.
    bool shows(qint64 logtype) const;
    // The master1 records the filter lets through, by record number, in table order.
    std::vector<qint64> master1_rows() const;
};

Zelk2Module& zelk2(); // the current App's

// The module's tables by alias, nullptr when not open.
dbf::Table* zelk2_table(const char* alias);

} // namespace zelk
