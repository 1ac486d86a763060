#pragma once
// Internal to the table engine: writes a whole table (and its memo) under temporary names
// beside its final place and renames it there only when every byte is written and synced.

#include "platform/dbf/format.h"
#include "platform/dbf/memo_file.h"

#include <QFile>
#include <QString>

namespace zelk::dbf::detail {

class TableWriter {
  public:
    TableWriter() = default;
    ~TableWriter(); // removes the temporary files of an unfinished table
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // `header` gives the bytes and layout of the new table (its count is ignored); the memo
    // goes to `memo_path`, or to the usual place beside `final_path` when that is empty.
    bool begin(const QString& final_path, const Header& header, const QString& memo_path,
               QString* why);
    const Layout& layout() const { return header_.layout; }
    MemoKind memo_kind() const;
    QString final_memo_path() const { return final_memo_; }

    // A new blank record, valid until the next call.
    char* add_record();
    bool write_memo(const QByteArray& data, quint32* block, QString* why);
    // Header, end mark, sync (unless told not to wait for the disk), rename; false (and nothing
    // renamed) on any failure so far.
    bool finish(QString* why, bool sync = true);
    void abandon();

  private:
    bool flush_buffer();
    bool fail(const QString& text);

    QString final_path_, final_memo_, temp_path_, temp_memo_;
    QFile file_;
    MemoFile memo_;
    Header header_;
    QByteArray blank_;
    QByteArray buffer_;
    qint64 count_ = 0;
    bool active_ = false;
    QString error_;
};

} // namespace zelk::dbf::detail
