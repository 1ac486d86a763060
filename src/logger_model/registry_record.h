// One dataset's registry record: the current record of `master` (configuration and channels
// 1-15) and the current record of `submaster` (dual-SMS flag and channels 16-30). The caller
// positions both tables on the same record number; the view never moves them.
//
// The table engine hands character fields back without their trailing blanks and zero bytes.
// Byte-string fields (probes, modes, raddress, alarms, startcond ...) are zero-filled, the
// program's own filling, back to their width by bytes(); texts sent to the logger are
// blank-filled by text_field(); text() gives the trimmed value. Writes remember the
// first field that could not be stored (a missing field, a value too wide for it), so a decoder
// can report a registry whose structure does not match.
#pragma once

#include "platform/dbf/table.h"

#include <QByteArray>
#include <QString>

namespace zelk {

class RegistryRecord {
  public:
    RegistryRecord(dbf::Table& master, dbf::Table& submaster)
        : master_(&master), submaster_(&submaster) {}

    dbf::Table& master() const { return *master_; }
    dbf::Table& submaster() const { return *submaster_; }

    // Fields of master.
    dbf::Value get(QByteArrayView name) const { return master_->get(name); }
    double number(QByteArrayView name) const { return master_->get(name).number(); }
    qint64 integer(QByteArrayView name) const { return master_->get(name).integer(); }
    bool logical(QByteArrayView name) const { return master_->get(name).logical(); }
    QByteArray text(QByteArrayView name) const { return master_->get(name).text(); }
    // A byte-string field zero-filled to its width; a text blank-filled to its width.
    QByteArray bytes(QByteArrayView name) const { return padded(*master_, name, '\0'); }
    QByteArray text_field(QByteArrayView name) const { return padded(*master_, name, ' '); }
    bool set(QByteArrayView name, const dbf::Value& value) { return store(*master_, name, value); }

    // Fields of submaster.
    dbf::Value sub(QByteArrayView name) const { return submaster_->get(name); }
    bool set_sub(QByteArrayView name, const dbf::Value& value) {
        return store(*submaster_, name, value);
    }

    // Per-channel fields "ch" + n + suffix (cut to 10 characters): channels 1-15 in master,
    // 16-30 in submaster. A channel outside 1-30 reads Null and is not written.
    dbf::Value channel(int n, const char* suffix) const;
    double channel_number(int n, const char* suffix) const { return channel(n, suffix).number(); }
    qint64 channel_integer(int n, const char* suffix) const { return channel(n, suffix).integer(); }
    QByteArray channel_text(int n, const char* suffix) const { return channel(n, suffix).text(); }
    bool set_channel(int n, const char* suffix, const dbf::Value& value);

    // The first write that failed since construction or clear_failure(); empty when none.
    const QString& failure() const { return failure_; }
    void clear_failure() { failure_.clear(); }

    // A character field of a table's current record filled with `fill` to its width.
    static QByteArray padded(const dbf::Table& table, QByteArrayView name, char fill);

  private:
    bool store(dbf::Table& table, QByteArrayView name, const dbf::Value& value);

    dbf::Table* master_;
    dbf::Table* submaster_;
    QString failure_;
};

} // namespace zelk
