// The channel maps: the reading columns of a dataset (one per reading kind a channel's mode
// selects) with what the download, views, reports and exports need of each. All maps share one
// column order, which is also the logger's sample layout and the dataset table's column order:
// channels 1-15, then 16-30 when master.hasremote is set; within a channel Point, Average,
// Maximum, Minimum as mode bits 0-3 select them. The mode byte and probe code of channel n are
// byte n of master.modes and master.probes (byte n - 15 of rmodes and rprobes for 16-30).
//
// Each builder rebuilds its public array (app().publics) from scratch from the record pair.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>
#include <QVariant>

#include <optional>
#include <vector>

namespace zelk {

enum class Reading { Point = 0, Average = 1, Maximum = 2, Minimum = 3 };

struct ReadingColumn {
    int channel = 0; // 1-30
    Reading reading = Reading::Point;
    bool two_bytes = false; // mode bit 7: the stored reading takes two bytes
};

// The record's reading columns in the shared order.
std::vector<ReadingColumn> reading_columns(const RegistryRecord& record);

// "Pnt", "Ave", "Max", "Min".
const char* reading_suffix(Reading reading);

// outchmap (12 for a two-byte reading, 8 for one byte, then an end entry 0) and outchprams (13
// columns per reading, then an empty end row): channel, probe code, calibration offset and gain,
// compensation channels 1 and 2, first and second equation, decimal places, scale offset and
// gain, and the 1-based positions of the first columns of the two compensation channels among
// the columns up to this one (empty when none). A derived dataset gets one outchprams row per
// header channel (name, probe code, decimals; no end row) and keeps outchmap. Then
// make_out_ch_map. False, with errormessage, when a probe code has no catalogue record (its
// equations are left empty) or a derived dataset's header cannot be read; the maps are built.
bool makeoutchmap(RegistryRecord& record, dbf::Table& probes);

// out_ch_map: one row of 11 columns per logged reading of channels 1 to numofch (at most 15)
// by the numeric mode fields (ch1modes ...): titles, short names, units, decimals, probe code
// and the probe's allowsum flag (see the table in channel_maps.cpp).
void make_out_ch_map(RegistryRecord& record, dbf::Table& probes);

// The probe code field of channel n (ch1probe ...).
qint64 find_probe(const RegistryRecord& record, int n);
// The allowsum flag of the first probe whose idnumber is `code`; an invalid QVariant for none.
QVariant find_allow_sum(dbf::Table& probes, qint64 code);

// columnmap: "Samples", "Date Time", then long name + ":Pnt" ... per reading column (a derived
// dataset: its header's channel names). column_units_map: the same order with the channel's
// units. exportcolumnmap: ("Samples", -), ("DateTime", -), then (short name + "_Pnt" ...,
// decimal places). False (errormessage set, map unchanged) when a derived header is unreadable.
bool makecolumnmap(RegistryRecord& record);
bool makecolumn_units_map(RegistryRecord& record);
void makeexportcolumnnames(RegistryRecord& record);

// Bytes per sample of an outchmap: 2 for an entry of 12, 1 for any other; the end entry is not
// counted.
qint64 sample_length(const std::vector<int>& outchmap);

// A derived dataset's header: the channel count and a comma, then per channel name, decimal
// places, units and probe code, each followed by a comma.
struct DdsChannel {
    QByteArray name;
    int dp = 0;
    QByteArray units;
    int probe = 0;
};
// Only the channels the text really holds are returned (a count larger than the text is cut).
std::vector<DdsChannel> parse_dds_header(const QByteArray& text);
// The header memo `dds` of the first record of the dataset's table (filename + ".dds" in the
// dbf folder); nothing, with errormessage, when it cannot be read.
std::optional<std::vector<DdsChannel>> read_dds_header(const RegistryRecord& record);

} // namespace zelk
