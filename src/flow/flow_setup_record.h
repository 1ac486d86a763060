// The connected logger's registry pair as the flow setup wizard uses it: found by its `live`
// flag, and kept whole before Finish changes it so that a failed write can put it back.
#pragma once

#include "platform/dbf/value.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
}

struct ConnectedLogger {
    qint64 recno = 0;
    qint64 logtype = 0;
    QByteArray serialnum;
};

// The first registry record flagged `live`; nothing when there is none or the registry is not
// open. The record pointers are not moved.
std::optional<ConnectedLogger> connected_logger();

// Every field of the current record of master and of submaster.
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
