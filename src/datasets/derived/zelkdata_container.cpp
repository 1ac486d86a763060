/*
 * Packs the active dataset into a single file and takes over packed files of an older layout. A
 * saved file is a fixed-size text header, then the master record, the submaster record and the
 * data table, the first two as one-record table files; the header carries the three lengths.
 * Opening cuts the older file at the lengths in its header, checks each part as a table in a
 * scratch folder, and only then adds the registry records, places the data table and makes it
 * active. The older files begin with "Zelkdata" and the saved ones with "ZELKDATA", so open_zelkDS
 * does not take what save_ZELKDATA writes.
 */
#include "datasets/derived/zelkdata_container.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/registry_names.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "datasets/dds_format.h"
#include "datasets/registry.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zelk {

namespace {

constexpr char kSaveTitle[] = "Save ZELKDATA";
constexpr char kOpenTitle[] = "Open Zelk Data File";
constexpr char kNotPacked[] = "This is not an Zelk Data File";
constexpr int kLengthWidth = 7;

// Returns false so that it can end a return statement or stand after || in a chain of steps.
bool fail(const QString& why) {
    app().publics.errormessage = to_cp1252(why);
    return false;
}

void box(const QByteArray& text, const QByteArray& title, MessageIcon icon) {
    app().display().message_box(text, title, icon);
}

// The bytes of record `recno` of `table` as a one-record table file.
bool record_image(dbf::Table& table, qint64 recno, const QString& scratch, QByteArray* image) {
    if (!table.flush()) return fail(table.error());
    dbf::CopyOptions one;
    // The filter lets through the one wanted record, so the copy is a complete table file with its
    // own field layout, which can be opened by itself later.
    one.filter = [recno](const dbf::RecordView& r) { return r.recno() == recno; };
    if (!table.copy_to(scratch, one)) return fail(table.error());
    QString why;
    return read_file_whole(scratch, image, &why) || fail(why);
}

// Cuts the version before its second point: 4.12.3 becomes 4.12, while 4.12 and 4 come back whole.
QString version_to_second_point(const QString& version) {
    const qsizetype first = version.indexOf('.');
    const qsizetype second = first < 0 ? -1 : version.indexOf('.', first + 1);
    return second < 0 ? version : version.left(second);
}

// Gives the first record with this key, or 0 when there is none, which cannot be mistaken for a
// record because numbering starts at 1. Neither side is trimmed here.
qint64 find_sync(dbf::Table& table, const QByteArray& sync) {
    qint64 found = 0;
    table.scan([&](const dbf::RecordView& r) {
        if (r.value("sync").text() != sync) return true;
        found = r.recno();
        return false;
    });
    return found;
}

// A decimal field of the older file: digits with blanks about them.
std::optional<qint64> length_field(const QByteArray& head, int at) {
    bool ok = false;
    // Blanks round the digits are dropped, so a field holding 1234 with blanks on both sides reads
    // as 1234. An empty or cut-off field with no digits fails the conversion and is refused, as is
    // a negative number.
    const qint64 v = head.mid(at, kLengthWidth).trimmed().toLongLong(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

// A short write counts as a failure. The file is closed on return, so the bytes are out of its
// buffer before a table is opened on it.
bool write_scratch(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// The lengths follow the version, separated by commas: 500, 300 and 9000 give ",500,300,9000," and
// stars fill the rest.
QByteArray zelkdata_header(const QByteArray& created, const QString& version, qint64 master_length,
                           qint64 submaster_length, qint64 data_length) {
    QByteArray h = "ZELKDATA, Created " + created + ", using Ver " +
                   to_cp1252(version_to_second_point(version)) + "," +
                   QByteArray::number(master_length) + "," + QByteArray::number(submaster_length) +
                   "," + QByteArray::number(data_length) + ",";
    // leftJustified pads but does not cut, and the parts after the header are found by its fixed
    // size, so a text that is too long gives an empty result instead of a longer header.
    if (h.size() > kZelkdataHeaderSize) return {};
    return h.leftJustified(kZelkdataHeaderSize, '*');
}

// Returns the path written, or an empty string after a refusal, which has then been shown and
// stored in errormessage.
QString save_ZELKDATA(const QString& folder) {
    App& a = app();
    const auto refuse = [&](const QByteArray& why) {
        a.publics.errormessage = why;
        box(why, kSaveTitle, MessageIcon::Warning);
        return QString();
    };
    auto reg = registry();
    dbf::Table* active = reg ? reg->tables.table("active") : nullptr;
    const qint64 rec = reg ? active_recno(reg->master) : 0;
    // Without a registry both values above are null or 0, so this one test covers that case too.
    if (!active || !rec) return refuse("No Active Data Set");
    reg->go(rec);
    // The header's clock; the options' own format comes back with the next operation that
    // applies it.
    a.environment.date_time.hours = ClockHours::TwentyFour;
    const QByteArray created = to_cp1252(a.environment.date_time.datetime_text(a.clock().now()));

    const QByteArray filename = reg->master.get("filename").text().trimmed();
    QString stem = from_cp1252(filename);
    // Keeps what follows the last slash of either kind: "data\site4" becomes "site4". With no
    // slash both searches give -1, and the text is kept from position 0.
    stem = stem.mid(std::max(stem.lastIndexOf('/'), stem.lastIndexOf('\\')) + 1);
    const QString target = path_for_writing(folder.isEmpty() ? get_zelk_data_folder_path()
                                                             : with_trailing_slash(folder),
                                            safe_file_name(stem) + ".zelkdata");

    // The folder gets a unique name and is removed with its contents on each way out of this
    // function.
    QTemporaryDir scratch_dir(get_zelk_temp_folder_path() + "zelkdata_XXXXXX");
    if (!scratch_dir.isValid()) return refuse("The temp folder does not take scratch tables");
    // One scratch name for all three copies, each read before the next replaces it.
    const QString scratch = scratch_dir.filePath("scratch.dbf");
    QByteArray master_image, sub_image, data_image;
    const QByteArray sync = reg->master.get("sync").text();
    // The submaster record belongs to the master record through the sync key they share, not
    // through an equal record number.
    const qint64 sub_rec = find_sync(reg->submaster, sync);
    if (!sub_rec) return refuse("The registry holds no submaster record with the key " + sync);
    QString why;
    // The chain stops at the first step that fails. That step has put its reason in errormessage
    // through fail, and the refusal below passes it on.
    const bool images = record_image(reg->master, rec, scratch, &master_image) &&
                        record_image(reg->submaster, sub_rec, scratch, &sub_image) &&
                        (active->flush() || fail(active->error())) &&
                        (active->copy_to(scratch) || fail(active->error())) &&
                        (read_file_whole(scratch, &data_image, &why) || fail(why));
    // Done before the result is tested, so the registry stands on the active record again after a
    // failure as well.
    reg->go(rec);
    if (!images) return refuse(a.publics.errormessage);

    const QByteArray header = zelkdata_header(created, getversion(), master_image.size(),
                                              sub_image.size(), data_image.size());
    if (header.isEmpty()) return refuse("The ZELKDATA header does not fit in 100 characters");
    // This order has to match the order of the lengths in the header, since nothing else marks
    // where one part ends and the next begins.
    const QByteArray bytes = header + master_image + sub_image + data_image;
    if (!write_file_whole(target, bytes, &why)) return refuse(to_cp1252(why));
    box(header + "\r " + QByteArray::number(bytes.size()) + " bytes written " + to_cp1252(target),
        kSaveTitle, MessageIcon::Information);
    return target;
}

std::optional<OldPackedLayout> old_packed_layout(const QByteArray& head, qint64 size,
                                                 bool* not_packed) {
    // Lets the caller tell a file of another kind from a damaged one, as the empty result is the
    // same for both. A file that starts correctly but is shorter than the header counts as
    // damaged.
    if (not_packed) *not_packed = !head.startsWith("Zelkdata");
    if (!head.startsWith("Zelkdata") || head.size() < kZelkdataHeaderSize) return std::nullopt;
    // The two lengths sit at fixed positions, 40 to 46 and 49 to 55 counted from 0. Seven
    // characters hold at most 9999999, so the sum below cannot overflow.
    const std::optional<qint64> l1 = length_field(head, 40), l2 = length_field(head, 49);
    if (!l1 || !l2) return std::nullopt;
    OldPackedLayout l;
    l.master_length = *l1;
    l.submaster_length = *l2;
    l.data_at = kZelkdataHeaderSize + *l1 + *l2;
    if (l.data_at > size) return std::nullopt;
    // No length is read for the data table: it is whatever follows the two registry images. With
    // lengths 500 and 300 it starts 800 bytes after the header. A file ending exactly there passes
    // with a data length of 0.
    l.data_length = size - l.data_at;
    return l;
}

bool open_zelkDS(const QString& folder) {
    Publics& p = app().publics;
    const QString name = QString::fromLatin1(kOldPackedName);
    const QString base =
        folder.isEmpty() ? get_zelk_data_folder_path() : with_trailing_slash(folder);
    const QString path = find_file_nocase(base, name + ".ZelkDS");
    // Takes two wordings: text goes into the message box, and why, which is more exact, goes into
    // errormessage. It also sets the folder back, as the successful end does.
    const auto refuse = [&](const QByteArray& text, const QString& why) {
        p.errormessage = to_cp1252(why);
        box(text, kOpenTitle, MessageIcon::Stop);
        set_folder_exe();
        return false;
    };
    QByteArray file;
    QString why;
    if (path.isEmpty() || !read_file_whole(path, &file, &why))
        return refuse(kNotPacked,
                      path.isEmpty() ? base + name + ".ZelkDS: the file is missing" : why);
    bool not_packed = false;
    const std::optional<OldPackedLayout> layout =
        old_packed_layout(file.left(kZelkdataHeaderSize), file.size(), &not_packed);
    // Tested before the missing layout, because a file of another kind has no layout either and
    // would be reported as damaged.
    if (not_packed) return refuse(kNotPacked, path + ": " + QString(kNotPacked));
    const QByteArray damaged = "This Zelk Data File is damaged\r\r" + to_cp1252(path);
    if (!layout) return refuse(damaged, path + ": its parts do not lie inside the file");
    box(QByteArray::number(layout->master_length) + "..." +
            QByteArray::number(layout->submaster_length),
        kOpenTitle, MessageIcon::Information);

    // Every image is checked as a table before the registry is touched.
    QTemporaryDir scratch(get_zelk_temp_folder_path() + "zelkds_XXXXXX");
    if (!scratch.isValid()) return refuse(damaged, "The temp folder does not take scratch files");
    const QString m_path = scratch.filePath("m.dbf"), s_path = scratch.filePath("s.dbf");
    // Declared after the scratch folder and so destroyed before it, which lets go of the files
    // before the folder is removed.
    dbf::Table m, s;
    // Both images are written, then opened, and each must hold at least one record, since the
    // first master record is read next and the pair is appended later.
    const bool registry_images =
        write_scratch(m_path, file.mid(kZelkdataHeaderSize, layout->master_length)) &&
        write_scratch(s_path, file.mid(kZelkdataHeaderSize + layout->master_length,
                                       layout->submaster_length)) &&
        m.open(m_path, dbf::OpenMode::ReadOnly) && s.open(s_path, dbf::OpenMode::ReadOnly) &&
        m.count() >= 1 && s.count() >= 1;
    if (!registry_images)
        return refuse(damaged,
                      path + ": the registry images are not sound tables " + m.error() + s.error());
    m.go_top();
    // The packed master record tells the kind of dataset, which decides the table's extension and
    // how it is checked.
    const bool is_dds = m.get("is_dds").logical();
    const QString extension = is_dds ? ".dds" : ".dbf";
    const QString d_path = scratch.filePath("d" + extension);
    if (!write_scratch(d_path, file.mid(layout->data_at)))
        return refuse(damaged, d_path + ": the data table could not be unpacked");
    {
        // The older layout has no part for a memo, so a derived table arrives without its
        // header and is refused here.
        QString bad;
        bool sound = false;
        if (is_dds) {
            sound = check_dds_table(d_path, nullptr, &bad);
        } else {
            // Lives in this block only, so the table is gone before its file is read whole further
            // down.
            dbf::Table d;
            sound = d.open(d_path, dbf::OpenMode::ReadOnly);
            if (!sound) bad = d.error();
        }
        if (!sound) return refuse(damaged, path + ": the data table image is damaged: " + bad);
    }

    auto reg = registry();
    if (!reg) return refuse(damaged, from_cp1252(p.errormessage));
    QString failed;
    const qint64 rec = append_pair_from(*reg, m, s, &failed);
    if (!rec)
        return refuse(damaged, path + ": the registry record could not be taken over: " + failed);
    // The record still carries the name it was packed under. It takes the fixed name that the
    // table file below also gets, and is not marked active until that file is in place. These
    // writes go to the master's current record, so they rely on append_pair_from leaving it on the
    // new one.
    reg->master.replace("filename", dbf::Value(QByteArray(kOldPackedName)));
    reg->master.replace("live", dbf::Value(false));
    reg->master.replace("active", dbf::Value(false));

    // The table goes into the dbf folder, where setactive looks for it.
    const QString table_path = path_for_writing(get_zelk_dbf_folder_path(), name + extension);
    // The file name is fixed, so the table now open may be the very file about to be overwritten,
    // left by an earlier opening.
    reg->tables.close("active");
    QByteArray table_bytes;
    const bool placed = read_file_whole(d_path, &table_bytes, &why) &&
                        write_file_whole(table_path, table_bytes, &why);
    if (!placed) {
        // Without its table the new registry pair would point at nothing usable, so it is taken
        // out again. setactive follows because the active table was closed above.
        drop_pair(*reg, rec);
        setactive();
        return refuse(damaged, why);
    }
    removedups(reg->master, reg->submaster);
    // Looked up again by name instead of using rec, because removing duplicates may have changed
    // the record numbers.
    const qint64 named = find_named(reg->master, kOldPackedName);
    make_only_active(*reg, named);
    setactive();
    toolbar_update();
    p.waitwindowmesg = "Clear";
    message_display("Open Successful");
    set_folder_exe();
    return true;
}

} // namespace zelk
