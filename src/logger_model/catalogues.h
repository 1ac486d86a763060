// Look-ups in the catalogues the logger model reads: logger types (`logtype`), probes
// (`probes`), measured quantities (`quanity`) and their units (`units`). The look-ups move the
// catalogue's record pointer, as the xBase look-ups do; they never write.
#pragma once

#include "platform/dbf/table.h"

#include <QByteArray>

#include <optional>

namespace zelk {

// The catalogue tables a decoder needs, open for the whole call.
struct Catalogues {
    dbf::Table& logtype;
    dbf::Table& probes;
    dbf::Table& quanity;
    dbf::Table& units;
};

// One logger type of the catalogue.
struct LoggerType {
    qint64 logtypenum = 0;
    QByteArray logtypestr;
    int setuppages = 0; // 16: the newest generation
    int numofch = 0;
    int vrefch = 0;
    double vrefok = 0, vrefdead = 0;
    int trendsize = 0;
    bool hasremote = false, hastrigger = false, haswdinc = false, hasavesub = false,
         hast1ave = false, has_areset = false, dualsms = false;
    QByteArray alarm1name, alarm2name;
};

// The record whose logtypenum is `code`; nothing when the catalogue has none.
std::optional<LoggerType> find_logger_type(dbf::Table& logtype, qint64 code);
// The newest generation: the catalogue gives the type 16 set-up pages (false when unknown).
bool IsVr4(qint64 code, dbf::Table& logtype);

// One probe of the catalogue.
struct ProbeEntry {
    qint64 idnumber = 0;
    QByteArray name, quantity;
    QByteArray firsteq, secondeq; // trailing blanks trimmed
    int dispdplace = 0;
    bool negco = false, intref = false, allowsum = false, intcal = false;
    int caltype = 0;
    int prt = 0;
};

// The probe of record number code + 1 (the catalogue is dense by code); nothing when the
// catalogue is shorter.
std::optional<ProbeEntry> probe_by_record(dbf::Table& probes, qint64 code);
// The first probe whose idnumber is `code`.
std::optional<ProbeEntry> probe_by_id(dbf::Table& probes, qint64 code);

// The unit currently chosen for a probe's quantity: probe -> quantity -> quanity.curunits ->
// units record of that unitname. `found` is false when a link of the chain is missing; the
// values are then blank (empty text, offset 0, gain 0), as the look-up's blank fields read.
struct CurrentUnit {
    bool found = false;
    QByteArray unit;
    double offset = 0;
    double gain = 0;
};
// Probe codes 20 and 22 are the older generation's user-scaled inputs: their units text and
// scale fields come from bytes 92-103 (counted from 1) of the older configuration image.
CurrentUnit current_unit(qint64 probe_code, Catalogues& catalogues,
                         const QByteArray& older_image = {});
QByteArray getcurrentunits(qint64 probe_code, Catalogues& catalogues,
                           const QByteArray& older_image = {});
double getcurrentscaleoff(qint64 probe_code, Catalogues& catalogues,
                          const QByteArray& older_image = {});
double getcurrentscalegain(qint64 probe_code, Catalogues& catalogues,
                           const QByteArray& older_image = {});

// The scale field of the older user-scaled loggers: three bytes, big-endian, from byte
// `first` (counted from 1) of `image`; missing bytes count as 0.
double older_scale_field(const QByteArray& image, int first);

} // namespace zelk
