// The second viewer's module procedures, as their callers expect them, and the few helpers of
// its split header that every window shares: the channel map of the chosen dataset, the logger
// kind's words and the viewer registry that mirrors the chosen dataset.
#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

// Remembers the master1 record just chosen as the active dataset.
void mark_active();
// Moves master1 back to the remembered record (nothing when there is none).
void go_active();
// Removes any filter from the work table `dataset`.
void clear_dataset_filter();
// The titles of the logged readings of the chosen dataset (out_ch_map column 1), one per line,
// each line ended by a carriage return.
QByteArray make_list_of_logged_channels();
// "This function is still under development" (information, "Zelk2").
void still_under_development();
// A channel number as two digits, "01" to "30".
QByteArray num_to_str2(int channel);
// The real-time value of a channel (rt_ch), -999999999 for no reading or a channel outside 1-30.
double RT_CH(int channel);
// Hands the download packet size on (kept as link_packet_size; the viewer has no link).
void packet_size(qint64 bytes);
// The firmware version of the current master1 record, one decimal ("2.3"); empty when blank.
QByteArray firmware_to_text();
// The new logger ID, project or location: the viewer has no logger link, so the text goes
// into the dataset's header (master1) and the host's status line says so.
void write_new_user(const QByteArray& text);
void write_new_project(const QByteArray& text);
void write_new_location(const QByteArray& text);
// A status line of the host.
void disp_line(const QByteArray& text);
// The rows of the work table that its filter lets through, in its current order, written as a
// comma-separated file in the module's export folder: a first row of field names, then sam_num,
// sam_type, sam_dt, typename, the readings ("No Data" for no reading) and timediff. The file is
// named after the dataset's descript made a safe file name; a name in use gets " Ver" and the
// next free number from 2. The user is told where the file went, or why it did not; the path,
// empty when nothing was written.
QString makecsv();
// The module's export folder (options.exportpath, or its own "export/"), made when missing,
// ending in "/".
QString zelk2_export_folder();
// `folder` + `stem` + `extension`, or when that is taken the same with " Ver" and the first
// free number from 2 after the stem.
QString free_export_name(const QString& folder, const QString& stem, const QString& extension);

// out_ch_map of the chosen dataset from its master2 record: for channels 1 to 30 with a probe,
// one row per reading its mode byte logs (Point bit 4, Average bit 5, Maximum bit 7, Minimum
// bit 6), in the order Point, Average, Maximum, Minimum, the columns of the shared map (the
// long name stands for the short one, which master2 does not keep).
void make_zelk2_out_ch_map();

// The viewer registry `master` takes the chosen master1 record's type, serial number, trips,
// firmware, period, user and name.
void mirror_master_record();

// The logger kind's short text (logtypestr) and long text (descript) of a master1 logtype from
// the catalogue open as `logtype`; "UNKNOWN?" and the shared unknown text when it has none.
QByteArray zelk2_type_short(qint64 logtype);
QByteArray zelk2_type_long(qint64 logtype);

inline constexpr qint64 kActiveLocationType = 255;
inline constexpr qint64 kArchivedLocationType = 254;

} // namespace zelk
