// Building the 512-byte configuration image of a logger of type 50 and up from a registry
// record (layout: config_image.h). Older loggers' images are built by the link layer.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>
#include <QString>

#include <utility>

namespace zelk {

enum class ConfigSource {
    Normal, // the connected logger's registry pair, as the set-up windows left it
    Reset   // the chosen factory-default record (freset)
};

// Page 0 followed by page 1, every byte the layout does not name 0.
//
// Normal first brings the registry record's derived fields up to date: probes, rprobes, modes
// and rmodes rebuilt from the channel fields (probe-fitted bit 6 from the probe code, bits 4 and
// 5 of fitted local channels from the catalogue's intref and negco), prtall and prtz7 from the
// catalogue's prt, and the pager texts alarmstr1 / alarmstr2 trimmed and ended by one zero byte.
// These changes stay even if the write to the logger then fails.
//
// Reset builds from `factory` (its current record) and trims its pager texts likewise; the trip
// count, the pager texts (or dial and response strings) and the dual-SMS flag come from the
// registry pair, which stays the connected logger's.
//
// Byte fields take values 0-255 (larger values are written as 255); channels beyond 15 of the
// channel count are not written. `version` is the program's version text "major.minor...".
QByteArray MasterToConfig(ConfigSource source, RegistryRecord& registry, dbf::Table* factory,
                          dbf::Table& probes, const QString& version);

// Page 1 alone, from the registry record as it stands: the half of the Normal image that the
// alarm and pager pages write on its own. Nothing of the record is rewritten.
QByteArray config_page1(RegistryRecord& registry, const QString& version);

// The two version bytes of page 1 (offsets 89 and 90): major + 50 and minor, from the digits
// before the first point and between the first and the second point ("7.2.31" gives 57, 2).
std::pair<int, int> version_bytes(const QString& version);

// A pager text as it is kept for the logger: blanks trimmed at both ends and zero bytes at its
// end, then one zero byte.
QByteArray pager_text(const QByteArray& text);

} // namespace zelk
