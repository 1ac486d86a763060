/*
 * Keeps a spare of a system table next to the live one and brings it back when needed.
 * write_last_copy fills a temporary table and renames it into place. restore_last_copy refills a
 * table the caller already has open, while rebuild_system_table moves the live files away with
 * set_aside and makes a new file, undoing the move if that fails. Both open the copy before they
 * touch existing data.
 */
#include "app/last_copies.h"

#include "app/folders.h"
#include "platform/dbf/table.h"
#include "platform/files/file_replace.h"

#include <QFile>
#include <QFileInfo>

namespace zelk {

namespace {

const char* const kMemoExtensions[] = {".fpt", ".FPT", ".dbt", ".DBT"};

// The memo files beside a table: "name.fpt" for "name.dbf", "name.last.fpt" for "name.last".
QStringList memo_files(const QString& table_path) {
    const QFileInfo fi(table_path);
    // Only a ".dbf" ending is dropped: "options.dbf" looks for "options.fpt", but "options.last"
    // for "options.last.fpt". Cutting ".last" too would give the stem "options" and pick up the
    // live table's memo.
    const QString stem = fi.suffix().compare("dbf", Qt::CaseInsensitive) == 0
                             ? fi.path() + "/" + fi.completeBaseName()
                             : table_path;
    QStringList found;
    for (const char* ext : kMemoExtensions)
        if (QFileInfo::exists(stem + ext)) found << stem + ext;
    return found;
}

bool failed(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

} // namespace

QString system_table_path(const QByteArray& name) {
    return get_zelk_system_folder_path() + QString::fromLatin1(name) + ".dbf";
}

QString last_copy_path(const QByteArray& name) {
    return get_zelk_system_folder_path() + QString::fromLatin1(name) + ".last";
}

bool write_last_copy(const QByteArray& name, QString* why) {
    dbf::Table table;
    if (!table.open(system_table_path(name), dbf::OpenMode::ReadOnly))
        return failed(why, table.error());
    const QString last = last_copy_path(name);
    const QString temp = last + ".tmp";
    if (!table.copy_to(temp)) return failed(why, table.error());
    table.close();

    // Memo first, then the table: the table's rename is the step that makes the new copy.
    const QStringList temp_memos = memo_files(temp);
    // A memo of the previous copy with no counterpart in the new one would stay beside a table it
    // does not belong to, so "options.last.fpt" is removed unless "options.last.tmp.fpt" was made.
    for (const QString& old_memo : memo_files(last))
        if (!temp_memos.contains(temp + old_memo.mid(last.size()))) QFile::remove(old_memo);
    for (const QString& memo : temp_memos)
        if (!replace_file(memo, last + memo.mid(temp.size()), why)) return false;
    return replace_file(temp, last, why);
}

bool restore_last_copy(dbf::Table& target, const QByteArray& name, QString* why) {
    dbf::Table copy;
    if (!copy.open(last_copy_path(name), dbf::OpenMode::ReadOnly)) return failed(why, copy.error());
    // From here the target's former records are gone, so a false result after this step does not
    // mean it is unchanged.
    if (!target.zap()) return failed(why, target.error());
    if (!target.append_from(copy)) return failed(why, target.error());
    return true;
}

QString set_aside(const QString& path, const QString& suffix) {
    QString tail = suffix;
    // With the suffix ".bad" taken, the tries go on as ".bad.2" and ".bad.3". The memos get the
    // tail chosen for the table, so the files still match.
    for (int n = 2; QFileInfo::exists(path + tail); ++n)
        tail = suffix + "." + QString::number(n);
    const QStringList memos = memo_files(path);
    if (!replace_file(path, path + tail, nullptr)) return {};
    for (const QString& memo : memos)
        replace_file(memo, memo + tail, nullptr);
    return path + tail;
}

bool rebuild_system_table(const QByteArray& name, bool from_copy, const QString& aside_suffix,
                          QString* why) {
    const QString live = system_table_path(name);
    dbf::Table copy;
    if (from_copy && !copy.open(last_copy_path(name), dbf::OpenMode::ReadOnly))
        return failed(why, copy.error());

    QString aside;
    if (QFileInfo::exists(live)) {
        aside = set_aside(live, aside_suffix);
        if (aside.isEmpty())
            return failed(why, QStringLiteral("cannot rename %1 to keep it").arg(live));
    }
    // Puts the kept files back when the new table cannot be made.
    auto undo = [&](const QString& reason) {
        // The half-made files go first, freeing the names. For "options.dbf.bad" the tail is
        // ".bad" and the stem "options", so "options.fpt.bad" returns to "options.fpt". With no
        // live table at the start, aside is empty and only the removal is done.
        QFile::remove(live);
        for (const QString& memo : memo_files(live))
            QFile::remove(memo);
        if (!aside.isEmpty()) {
            const QString tail = aside.mid(live.size());
            const QString stem = live.left(live.size() - 4); // without ".dbf"
            replace_file(aside, live, nullptr);
            for (const char* ext : kMemoExtensions)
                if (QFileInfo::exists(stem + ext + tail))
                    replace_file(stem + ext + tail, stem + ext, nullptr);
        }
        return failed(why, reason);
    };

    dbf::Table shipped;
    const QString tmpl =
        get_zelk_program_folder_path() + "templates/system/" + QString::fromLatin1(name) + ".dbf";
    if (shipped.open(tmpl, dbf::OpenMode::ReadOnly)) {
        if (!shipped.copy_structure(live)) return undo(shipped.error());
        if (from_copy) {
            dbf::Table fresh;
            if (!fresh.open(live) || !fresh.append_from(copy) || !fresh.close())
                return undo(fresh.error());
        }
        return true;
    }
    // Without the template only the copy can supply a structure, so an empty table cannot be made.
    if (!from_copy)
        return undo(
            QStringLiteral("the shipped table %1 cannot be read: %2").arg(tmpl, shipped.error()));
    if (!copy.copy_to(live)) return undo(copy.error());
    return true;
}

} // namespace zelk
