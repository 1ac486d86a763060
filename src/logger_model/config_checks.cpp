/*
 * Answers questions about a registry record's channels, converts flow-rate units and wind degrees,
 * and copies the live registry pair into the factory-default tables. The two channel checks look
 * at channels 1-15 first and go on to 16-30 only with hasremote. Besides their return values, the
 * compensation check and the capture report through the shared Publics: compcheck1 and compcheck2
 * for a finding, errormessage for a refusal.
 */
#include "logger_model/config_checks.h"

#include "app/app.h"
#include "app/publics.h"

#include <cmath>

namespace zelk {

namespace {

bool logs(const RegistryRecord& r, int n) {
    return r.channel_integer(n, "probe") != 0 && (r.channel_integer(n, "modes") & 0x0f) != 0;
}

// The first logging channel of first..last whose compensation channel logs nothing.
bool find_unlogged_compensation(const RegistryRecord& r, int first, int last) {
    for (int c = first; c <= last; ++c) {
        if (!logs(r, c)) continue;
        for (const char* field : {"comp1", "comp2"}) {
            const qint64 comp = r.channel_integer(c, field);
            // A number outside 1-30 names no channel, so it must be dropped before it is used to
            // read a channel field; comp2 is still examined after a dropped comp1.
            if (comp < 1 || comp > 30) continue;
            // Only the low four mode bits count: modes 0x30 masks to 0 and is reported, 0x31 masks
            // to 1 and passes.
            if ((r.channel_integer(int(comp), "modes") & 0x0f) == 0) {
                Publics& p = app().publics;
                p.compcheck1 = QByteArray::number(comp);
                p.compcheck2 = QByteArray::number(c);
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool checkfor_pnt_avg_max_min(const RegistryRecord& record) {
    for (int n = 1; n <= 15; ++n)
        if (logs(record, n)) return true;
    if (!record.logical("hasremote")) return false;
    for (int n = 16; n <= 30; ++n)
        if (logs(record, n)) return true;
    return false;
}

bool CheckForNoCompensation(const RegistryRecord& record) {
    if (find_unlogged_compensation(record, 1, 15)) return true;
    return record.logical("hasremote") && find_unlogged_compensation(record, 16, 30);
}

double rate_to_amount(double value, const QByteArray& units) {
    const qsizetype slash = units.indexOf('/');
    // Units without a slash are taken whole as the time part, so "min" works like "L/min": 120 in
    // either gives 2 per second.
    const QByteArray time = (slash < 0 ? units : units.mid(slash + 1)).toLower();
    if (time.startsWith("sec")) return value;
    if (time.startsWith("min")) return value / 60;
    if (time.startsWith("hr")) return value / 3600;
    return 0;
}

QByteArray rateunits_to_amountunits(const QByteArray& units) {
    const qsizetype slash = units.indexOf('/');
    return slash < 0 ? QByteArray("error") : units.left(slash);
}

QByteArray deg_to_dir(double degrees) {
    // The sector limits are whole degrees, so the fraction is cut first: 12.9 becomes 12 and stays
    // "N", while 13 is "NNE".
    const double d = std::trunc(degrees);
    if (d <= 12 || d >= 348) return "N";
    const struct {
        double upto;
        const char* text;
    } sectors[] = {{32, "NNE"},  {57, "NE"},   {77, "ENE"},  {102, "E"},   {122, "ESE"},
                   {147, "SE"},  {167, "SSE"}, {192, "S"},   {212, "SSW"}, {237, "SW"},
                   {257, "WSW"}, {282, "W"},   {302, "WNW"}, {327, "NW"},  {347, "NNW"}};
    for (const auto& s : sectors)
        if (d <= s.upto) return s.text;
    // Whole degrees from 13 to 347 all find a sector above, so only a NaN, which fails each
    // comparison, gets here.
    return "N";
}

bool new_freset(dbf::Table& master, dbf::Table& submaster, dbf::Table& freset,
                dbf::Table& subfreset) {
    Publics& p = app().publics;
    const int live = master.field_index("live");
    if (live < 0 ||
        !master.locate([live](const dbf::RecordView& r) { return r.value(live).logical(); })) {
        p.errormessage = "No logger is connected";
        return false;
    }
    const qint64 n = master.recno();
    // The two tables are paired by record number alone; appending to tables of unequal length
    // would join a master copy to the wrong partner.
    if (freset.reccount() != subfreset.reccount()) {
        p.errormessage = "The factory-default tables freset and subfreset are out of step";
        return false;
    }
    const auto same = [n](const dbf::RecordView& r) { return r.recno() == n; };
    bool ok = freset.append_from(master, same) && subfreset.append_from(submaster, same);
    // A missing partner still takes its place, so that the pair keeps one record number.
    if (ok && subfreset.reccount() < freset.reccount()) ok = subfreset.append_blank();
    if (!ok || !freset.flush() || !subfreset.flush()) {
        p.errormessage = "The factory default could not be stored: " +
                         (freset.error() + subfreset.error()).toLatin1();
        return false;
    }
    return true;
}

} // namespace zelk
