#pragma once
// Internal to the table engine: the memo companion file.
// FoxPro ".fpt": 512-byte header (next free block and block size, big-endian), each memo one
// run of blocks beginning with an 8-byte block header (type, length; big-endian).
// dBase III ".dbt": 512-byte blocks, the next free block little-endian at the start, each memo
// ended by 0x1A.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zelk::dbf::detail {

enum class MemoKind { Fpt, Dbt };

// Where the memo of a table lies: "name.dbf" (or "name") keeps it in "name.fpt", and so does a
// derived table "name.dds", where other xBase readers look for it. A table with another
// extension ("name.last", backups) keeps it in "name.last.fpt", so that a backup copy never
// shares its memo file with the table beside it; and "name.dds" does the same while a data
// table "name.dbf" lies beside it. The extension follows the case of the table's.
QString memo_path_for(const QString& table_path, MemoKind kind);
// The memo file of an existing table: for "name.dds" its own "name.dds.fpt" first; then the
// path above, else the "name.fpt" that other tools use for any extension; empty when none
// exists.
QString find_memo(const QString& table_path, MemoKind kind);
// Keeps a derived table's memo apart from a data table of the same stem: before "name.dbf" is
// put in place, a "name.dds" beside it whose memo is "name.fpt" gets it moved to
// "name.dds.fpt".
void move_derived_memo_aside(const QString& table_path);
// After "name.dds" got its memo in `memo_path`: the memo of an earlier write under the other
// name, "name.dds.fpt", is stale and goes.
void drop_stale_derived_memo(const QString& table_path, const QString& memo_path);

class MemoFile {
  public:
    bool open(const QString& path, MemoKind kind, bool writable, QString* why);
    bool create(const QString& path, MemoKind kind, QString* why);
    void close();
    bool is_open() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }
    MemoKind kind() const { return kind_; }

    // The memo at a block (block 0 is the empty memo); false, with the reason, for a pointer
    // outside the file or a length past its end.
    bool read(quint32 block, QByteArray* out, QString* why) const;
    // Stores a memo and gives its block; an empty one takes no block. A FoxPro memo that still
    // fits the blocks of the value it replaces is written over it.
    bool write(quint32 old_block, const QByteArray& data, quint32* block, QString* why);
    bool sync();

  private:
    bool fail(const QString& text, QString* why) const;
    bool write_next_free(QString* why);

    mutable QFile file_;
    MemoKind kind_ = MemoKind::Fpt;
    quint32 block_size_ = 64;
    quint32 next_free_ = 8;
    qint64 size_ = 0;
};

} // namespace zelk::dbf::detail
