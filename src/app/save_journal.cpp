/*
 * Writes and reads the note of a running save, and at start-up uses it to finish or undo a save
 * that was stopped. The note is plain text, one tagged value per line. Recovery first clears
 * scratch files, then pairs the master and submaster records again, and only then looks for the
 * noted key, because the check relies on both halves having the same record number. The note is
 * removed after the files and tables have been dealt with, so a recovery that is itself stopped
 * before that runs again at the next start.
 */
#include "app/save_journal.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/tables.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <vector>

namespace zelk {

namespace {

constexpr char kKey[] = "key=";
constexpr char kName[] = "name=";
// The tags are the note's format: write_save_journal and read_save_journal must agree on them.
// None is the beginning of another, so the order in which the reader tests them does not matter.
constexpr char kFile[] = "new=";
constexpr char kTarget[] = "file=";

// A file left by a write that never reached its rename: the table engine's ".name.tag.tmp"
// (and its ".memo"), or any "*.tmp".
bool scratch_file(const QString& name) {
    // The second test catches names such as ".t.ab.tmp.memo", which do not end in ".tmp"; an
    // ordinary "a.tmp.txt" has no leading dot and stays.
    return name.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive) ||
           (name.startsWith('.') && name.contains(QStringLiteral(".tmp."), Qt::CaseInsensitive));
}

// A whole-file write (QSaveFile) stopped just before its rename leaves its scratch beside the
// target under the target's name, ".", and six letters or digits.
void remove_write_scratch(const QString& target) {
    // The name is escaped so that its dots match only dots. For "save.pending",
    // "save.pending.aB3xY9" is removed and "save.pending.old" stays.
    const QFileInfo fi(target);
    const QRegularExpression scratch("^" + QRegularExpression::escape(fi.fileName()) +
                                         QStringLiteral("\\.[A-Za-z0-9]{6}$"),
                                     QRegularExpression::CaseInsensitiveOption);
    QDir dir = fi.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (scratch.match(name).hasMatch()) QFile::remove(dir.filePath(name));
}

void remove_scratch_files() {
    const QString folders[] = {get_zelk_system_folder_path(), get_zelk_dbf_folder_path(),
                               get_zelk_log_folder_path(), get_zelk_data_folder_path(),
                               get_zelk_temp_folder_path()};
    for (const QString& folder : folders) {
        QDir dir(folder);
        // Names with a leading dot count as hidden on Linux, so without the Hidden flag the table
        // engine's scratch files would not be listed.
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
            if (scratch_file(name)) QFile::remove(dir.filePath(name));
    }
    // The scratch folders of the dataset file writers.
    QDir temp(get_zelk_temp_folder_path());
    for (const QString& name : temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (name.startsWith(QStringLiteral("zelk7ds_")) ||
            name.startsWith(QStringLiteral("zelkds_")) ||
            name.startsWith(QStringLiteral("zelkdata_")))
            QDir(temp.filePath(name)).removeRecursively();
    remove_write_scratch(save_journal_path());
}

// Moves the table to record n as a side effect, which the callers use when they test deleted()
// right afterwards. A record that cannot be reached gives an empty key.
QByteArray sync_of(dbf::Table& t, qint64 n) {
    return t.go(n) ? t.get("sync").text().trimmed() : QByteArray();
}

// Pairs master and submaster records again by their keys, in record order: a half whose
// partner is missing (or marked deleted) goes. Untouched when every pair already matches.
bool realign_pairs(Tables& tables, dbf::Table& m, dbf::Table& s) {
    const qint64 mc = m.reccount(), sc = s.reccount();
    bool aligned = mc == sc;
    // Stops at the first difference in key or deletion mark, so the usual start-up only reads the
    // tables and does not pack them.
    for (qint64 n = 1; aligned && n <= mc; ++n)
        aligned = sync_of(m, n) == sync_of(s, n) && m.deleted() == (s.go(n) && s.deleted());
    if (aligned) return true;
    // Records are numbered from 1, so each vector has one extra element and index 0 stays unused.
    std::vector<bool> keep_m(size_t(mc + 1), false), keep_s(size_t(sc + 1), false);
    qint64 next = 1;
    for (qint64 i = 1; i <= mc; ++i) {
        if (!m.go(i) || m.deleted()) continue;
        const QByteArray key = sync_of(m, i);
        // The search starts after the last partner found, which keeps the pairs in record order
        // and uses no submaster record twice. A key without a partner leaves `next` where it was:
        // with master A, B, C and submaster A, C, B finds nothing, C still pairs with record 2,
        // and B is deleted below.
        for (qint64 k = next; k <= sc; ++k) {
            if (!s.go(k) || s.deleted() || sync_of(s, k) != key) continue;
            keep_m[size_t(i)] = keep_s[size_t(k)] = true;
            next = k + 1;
            break;
        }
    }
    for (qint64 i = 1; i <= mc; ++i)
        if (!keep_m[size_t(i)] && m.go(i) && !m.deleted() && !m.delete_record()) return false;
    for (qint64 k = 1; k <= sc; ++k)
        if (!keep_s[size_t(k)] && s.go(k) && !s.deleted() && !s.delete_record()) return false;
    // Each table on its own: packing as a registry would mirror the marks by position.
    if (!m.pack() || !s.pack()) return false;
    tables.follow("master");
    return true;
}

} // namespace

QString save_journal_path() {
    return get_zelk_system_folder_path() + QStringLiteral("save.pending");
}

bool write_save_journal(const SaveJournal& journal) {
    // Key and name are written as their cp1252 bytes and paths as UTF-8. Each value ends at the
    // line break, so none may contain one.
    QByteArray text = kKey + journal.key + "\n" + kName + journal.filename + "\n";
    for (const QString& file : journal.new_files)
        text += kFile + file.toUtf8() + "\n";
    for (const QString& file : journal.targets)
        text += kTarget + file.toUtf8() + "\n";
    // QSaveFile puts the new note in place only at commit, so a failed or short write leaves no
    // partial note under the real name.
    QSaveFile out(save_journal_path());
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

std::optional<SaveJournal> read_save_journal() {
    QFile in(save_journal_path());
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    SaveJournal j;
    bool keyed = false;
    for (const QByteArray& line : in.readAll().split('\n')) {
        if (line.startsWith(kKey)) {
            // sizeof counts the closing null byte, hence the - 1: "key=" has size 5 and 4
            // characters are skipped. Key and name are trimmed to compare with trimmed table
            // fields, whereas paths are taken exactly as written.
            j.key = line.mid(qsizetype(sizeof(kKey) - 1)).trimmed();
            keyed = true;
        } else if (line.startsWith(kName)) {
            j.filename = line.mid(qsizetype(sizeof(kName) - 1)).trimmed();
        } else if (line.startsWith(kFile)) {
            j.new_files << QString::fromUtf8(line.mid(qsizetype(sizeof(kFile) - 1)));
        } else if (line.startsWith(kTarget)) {
            j.targets << QString::fromUtf8(line.mid(qsizetype(sizeof(kTarget) - 1)));
        }
    }
    if (!keyed) return std::nullopt;
    return j;
}

void clear_save_journal() {
    QFile::remove(save_journal_path());
}

QString recover_interrupted_save() {
    remove_scratch_files();
    // Tells a note that is absent from one that is present but has no key line or cannot be
    // opened; the latter is deleted.
    const bool noted = QFile::exists(save_journal_path());
    const std::optional<SaveJournal> j = read_save_journal();
    if (!j) {
        if (noted) clear_save_journal(); // written only whole: a torn one is no note
        return {};
    }
    for (const QString& target : j->targets)
        remove_write_scratch(target);
    Tables* tables = shared_tables();
    dbf::Table* m = tables ? tables->table("master") : nullptr;
    dbf::Table* s = tables ? tables->table("submaster") : nullptr;
    // Without both tables the outcome cannot be judged, so the note stays on disk for a later
    // start.
    if (!m || !s) return {};
    const bool realigned = realign_pairs(*tables, *m, *s);

    // The name must match as well as the key. When several live records match, the last one
    // counts.
    qint64 at = 0;
    for (qint64 n = 1; n <= m->reccount(); ++n)
        if (m->go(n) && !m->deleted() && sync_of(*m, n) == j->key &&
            m->get("filename").text().trimmed().compare(j->filename, Qt::CaseInsensitive) == 0)
            at = n;
    // If only one half of the pair reached the disk, the realignment has already dropped it, so
    // `at` stays 0 and the save counts as undone.
    const bool whole = at > 0 && sync_of(*s, at) == j->key;
    const QString name = from_cp1252(j->filename);
    QString text;
    if (whole) {
        text = QStringLiteral("Zelk7 was stopped while it saved the dataset %1. Its files and its "
                              "registry entry had been written: the dataset is kept.")
                   .arg(name);
    } else {
        // Only files that did not exist before the save are deleted; `targets` also lists replaced
        // files, which must not be removed here. A file already gone does no harm, as the result
        // is ignored.
        for (const QString& file : j->new_files)
            QFile::remove(file);
        text = QStringLiteral("Zelk7 was stopped while it saved the dataset %1, before the save "
                              "was complete. The save has been undone: its files were removed "
                              "and the registry is as it was before it.")
                   .arg(name);
    }
    if (!realigned)
        text += QStringLiteral("\n\nThe registry could not be put in order: %1")
                    .arg(!m->error().isEmpty() ? m->error() : s->error());
    // The search above moved the current record, so the table is put back on its first one.
    m->go_top();
    tables->follow("master");
    // Cleared before the message is shown, so a stop while the dialog is open does not repeat the
    // recovery.
    clear_save_journal();
    app().dialogs().ask(to_cp1252(text), "Zelk7", MessageIcon::Information, Buttons::Ok);
    return text;
}

} // namespace zelk
