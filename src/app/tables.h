// The shared open tables by alias (`master`, `submaster`, `options`, `active`, ...), each a DBF
// table of the engine (platform/dbf/table.h), opened once at start (zelk_use) and closed at
// exit (zelk_shutdown). The App holds them as its TableAccess; shared_tables() gives them back
// with the engine's full interface.
//
// - Aliases are case-insensitive. Deleted records are hidden in every table opened here.
// - Relations by record number: moving a parent through this class (go, locate, append_blank,
//   go_registry, ...) moves its child to the record of the same number (to the end when there
//   is none). A move made straight on the dbf::Table does not: call follow() after it.
// - `master` and `submaster` are one registry, record pair by record pair: the registry helpers
//   append, delete and pack both together so that the numbers stay paired.
// - Texts compare "not exact" where the program compares registry names: begins_with_equal.
#pragma once

#include "app/table_access.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace zelk {

namespace dbf {
class Table;
enum class OpenMode;
} // namespace dbf

// The program's text equality "a = b": compared only as far as b reaches, so a text equals any
// text it begins with ("Connected Logger 2" = "Connected Logger"; anything = ""); where a is
// shorter than b it reads as blanks ("abc" = "abc " but not "abc" = "abcd").
bool begins_with_equal(QByteArrayView a, QByteArrayView b);

class Tables final : public TableAccess {
  public:
    Tables();
    ~Tables() override;
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    // Opens the table at `path` under `alias`, closing a table open under that alias first.
    // False, with error() naming the file and the reason, when it cannot be opened; the alias
    // is then not open.
    bool open(QByteArrayView alias, const QString& path);
    bool open(QByteArrayView alias, const QString& path, dbf::OpenMode mode);
    // Writes and closes one table; its relations go with it. False when the final write
    // failed (error()). An alias that is not open is no failure.
    bool close(QByteArrayView alias);
    // Closes every table ("close all"); false when any final write failed.
    bool close_all();

    // The table open under `alias`; nullptr when none is. The pointer stays valid until that
    // alias is closed or opened again (packing and zapping keep it).
    dbf::Table* table(QByteArrayView alias) const;
    // The open aliases in lower case, in the order they were opened.
    QList<QByteArray> aliases() const;
    QString error() const { return error_; }

    // The selected table: the work area an error is reported against.
    void select(QByteArrayView alias);
    QByteArray selected() const { return selected_; }

    void set_relation(QByteArrayView parent, QByteArrayView child);
    void clear_relations(QByteArrayView parent);
    // Moves the children of `parent` to its current record number.
    void follow(QByteArrayView parent);

    // --- The registry pair `master` / `submaster` ------------------------------------------
    // Goes to record `recno` in both; false when master has no such record.
    bool go_registry(qint64 recno);
    // Appends a blank record to both and makes the new pair current.
    bool append_registry();
    // Marks the pair `recno` deleted in both tables (hidden until pack_registry).
    bool delete_registry(qint64 recno);
    // Packs both tables. A record marked deleted in either table is first marked in the
    // other, so the pairs stay aligned. Goes to the first pair.
    bool pack_registry();
    // Deletes every visible pair for which `doomed` holds (master and submaster positioned on
    // it) and packs both when any went. The count removed, or -1 on a failure (error()).
    qint64 remove_registry_if(const std::function<bool(const dbf::Table& master)>& doomed);

    // --- TableAccess -----------------------------------------------------------------------
    bool is_open(QByteArrayView alias) const override;
    qint64 reccount(QByteArrayView alias) const override;
    qint64 recno(QByteArrayView alias) const override;
    bool go(QByteArrayView alias, qint64 recno) override;
    // Blank fields read as the empty value of their type (0, false, "", a null date).
    QVariant field(QByteArrayView alias, QByteArrayView name) const override;
    // Values are converted to the field's type (QString as cp1252); an invalid QVariant blanks
    // the field.
    bool replace(QByteArrayView alias, QByteArrayView name, const QVariant& value) override;
    bool locate(QByteArrayView alias, QByteArrayView name, const QVariant& value) override;
    bool append_blank(QByteArrayView alias) override;

  private:
    bool fail(const QString& why);
    dbf::Table* registry_half(const char* alias);

    std::map<QByteArray, std::unique_ptr<dbf::Table>> tables_; // keys in lower case
    QList<QByteArray> order_;
    QHash<QByteArray, QList<QByteArray>> relations_; // parent to children
    QByteArray selected_;
    QString error_;
};

// The current App's tables when they are a Tables (after start-up), else nullptr.
Tables* shared_tables();

} // namespace zelk
