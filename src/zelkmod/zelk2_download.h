// The second viewer's own way in: the logger on this computer's serial port or USB cable, read
// by the program's download ("New / Update Data" of the logger button bar) and kept as a
// dataset of the viewer: a master1, master2 and master3 record under a new sync key, and a
// sample table in its samples folder.
//
// The logger is read through a data tree of the viewer's own ("zelk2/link/" holds a ZELK7
// tree with its registry), never Zelk7's: a Zelk7 running at the same time keeps its tables.
// The samples always go to the dataset of the logger that answered (its serial number and
// trip count); the left button adds the samples past the last one that dataset holds, the
// right button takes every sample the logger holds anew.
#pragma once

#include "platform/dbf/field.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// master1.logtype of a dataset read from a logger of the main family.
inline constexpr qint64 kZelk2LoggerKind = 3;

// The link the viewer reads a logger over; kept in "zelk2.ini" of the viewer's folder.
enum class Zelk2LinkKind { Serial, Usb };
struct Zelk2Link {
    Zelk2LinkKind kind = Zelk2LinkKind::Serial;
    qint64 port = 1; // "Comm N" of the serial link
};
Zelk2Link zelk2_link();
void set_zelk2_link(const Zelk2Link& link);

// What a download read from the logger, in the viewer's terms.
struct Zelk2Channel {
    int n = 0;
    QByteArray long_name, units;
    int dec = 0;
    qint64 probe = 0;
    int mode = 0; // the viewer's bits: Point 0x10, Average 0x20, Minimum 0x40, Maximum 0x80
};
struct Zelk2Sample {
    qint64 num = 0;
    QDateTime dt;
    std::vector<double> values; // one per reading, in the channel map's order
};
struct Zelk2Reading {
    QByteArray type_text; // the logger type's short text ("ZN-5")
    QByteArray serialnum, user;
    qint64 trips = 0, logstatus = 0, period = 0, totsamples = 0;
    qint64 start = 0, stop = 0, logtime = 0, mem_point = 0;
    double firmware = 0;
    QDateTime lastprog;
    std::vector<Zelk2Channel> channels; // with a probe, in channel order
    std::vector<Zelk2Sample> samples;
};

// The viewer's logging state (0-4) of a logger's status byte: running 2, waiting for its
// start 3, stopped 1.
qint64 zelk2_logstatus(qint64 logstatus, qint64 logtype);

// Reads the logger on `link`: connects, downloads every sample it holds, and drops the link.
// Nothing, with the reason, when it does not answer or the download fails.
std::optional<Zelk2Reading> read_zelk2_logger(const Zelk2Link& link, QByteArray* why);

enum class Zelk2Fetch { Update, All };
struct Zelk2Stored {
    bool ok = false;
    qint64 recno = 0; // the master1 record of the logger's dataset
    qint64 added = 0; // samples written
    bool created = false;
    QByteArray message; // what the status line says
};
// Keeps the reading as the dataset of its logger: found by serial number and trips among the
// logger datasets, else a new one. Update: the samples after its last one are added; All:
// its samples are replaced by those read.
Zelk2Stored store_zelk2_reading(const Zelk2Reading& reading, Zelk2Fetch how);

// The fields of a sample table with `readings` value columns: sam_num, sam_type, sam_dt,
// typename, ch1 .. chN, timediff.
QList<dbf::FieldDef> zelk2_sample_fields(int readings);

// "New / Update Data": read, then keep; the dataset becomes the one shown.
Zelk2Stored fetch_zelk2_logger(Zelk2Fetch how);

} // namespace zelk
