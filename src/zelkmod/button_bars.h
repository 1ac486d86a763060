// The logic of the second viewer's button bars and status panel: the download packet size and
// packet count handed to the download process, the refusals of Graph, Reports and Values, the
// header facts of the status panel and who may edit them, and the dataset file an Open hands on.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace zelk {

class dl_process;

// The download packet size, worked out only while local_packet_size is 0: RS232 2048, USB 1024
// with a baud code of 4 or less (else 512), GSM 200; any other link leaves it 0. A size found
// is handed to packet_size and kept.
qint64 download_packet_size();

// Left button on "New / Update Data": an update from the memory position the last download
// reached (timediff of the work table's last row); right button: every sample. Both set
// pkts2dl and the process object's dltype, dlstart and step and raise its process. False,
// with a status line, when no packet size can be worked out for the link.
bool update_download(dl_process& process);
bool download_all(dl_process& process);

// "Graph": fewer than 6 periodic samples shown refuse ("Insufficient Data to Graph"), else the
// channel map is rebuilt; "Reports": fewer than 2 ("Insufficient Data to Report"). True when
// the window may open.
bool may_graph();
bool may_report();
// The data bar's "Values": a work table without any row refuses ("This dataset is Empty").
bool may_view_values();

// The status panel's boxes from the chosen master1 record, by their labels.
struct StatusFacts {
    QByteArray type, firmware, serial, trips, log_status, period, total_samples, comment, location,
        project, last_started, log_time, start, stop, last_sync;
};
StatusFacts status_facts();

// Whether the logger ID, location and project boxes may be changed (access_level other than 1).
bool may_edit_header();

// "Open": the file chosen in the module's data folder goes to `open_file` (the main program's
// dataset reader), then the host brings its data bar forward, whatever the reader said.
// `choose` asks for the file in the folder it is given and returns it (empty: none chosen).
void open_dataset_file(const std::function<QString(const QString& folder)>& choose,
                       const std::function<bool(const QString& file)>& open_file);

} // namespace zelk
