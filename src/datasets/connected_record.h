// The connected logger's registry record, found one way for every subsystem: the first visible
// `master` record flagged `live`. Holders across waits and boxes keep its record number (timers
// move the shared record pointer) and go back to it, rather than trusting the current record.
//
// A logger is known by type, serial number and trip, as the registry keys one logging run.
#pragma once

#include "platform/dbf/value.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
class RecordView;
} // namespace dbf

struct LoggerIdentity {
    qint64 logtype = 0;
    QByteArray serialnum; // trimmed, as the registry keeps it (7 digits)
    qint64 trips = 0;
    friend bool operator==(const LoggerIdentity&, const LoggerIdentity&) = default;
};
LoggerIdentity logger_identity(const dbf::RecordView& master_record);
// The identity in the current record of `master`.
LoggerIdentity logger_identity(const dbf::Table& master);
// "ZN-5 0001234 Trip 1" (the type's number when the catalogue lacks it).
QByteArray identity_text(const LoggerIdentity& id);

struct ConnectedLogger {
    qint64 recno = 0;
    LoggerIdentity id;
};
// The record flagged `live`; nothing when there is none or the registry is not open. The record
// pointers are not moved.
std::optional<ConnectedLogger> connected_logger();
// Shows that record to `visit` without moving the pointers; false when there is none.
bool visit_connected_record(const std::function<void(const dbf::RecordView&)>& visit);
// Its record number; 0 when none.
qint64 connected_recno();
// Moves master and submaster to it; its record number, 0 (the tables where they were) when none.
qint64 go_connected_record();

// The record of the dataset shown (the first flagged `active`); 0 when none or the registry is
// not open. The pointers are not moved.
qint64 active_record_number();

// Every field of one record of master and of submaster, to put back after a step that must not
// have changed it.
class RecordPairCopy {
  public:
    RecordPairCopy(dbf::Table& master, dbf::Table& submaster);
    // Writes the kept values back into the same record numbers; false when one would not go.
    bool restore() const;

  private:
    struct Half {
        dbf::Table* table = nullptr;
        qint64 recno = 0;
        std::vector<dbf::Value> values;
    };
    static Half keep(dbf::Table& table);
    static bool put_back(const Half& half);
    Half master_, submaster_;
};

} // namespace zelk
