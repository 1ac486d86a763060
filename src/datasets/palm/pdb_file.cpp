/*
 * Turns a Palm .pdb file into a new dataset: the file is chosen and read whole, parsed in memory,
 * and its pages are handed to import_logger_pages(). parse_pdb() works on its argument alone and
 * stops at the first failing check, which it returns as an error code and, for a bad page, a
 * record number and a text. import_pdb_file() shows that refusal before any dataset work begins,
 * so a damaged file leaves the data as it was.
 */
#include "datasets/palm/pdb_file.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/registry_names.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "platform/cp1252.h"

#include <QFileInfo>

namespace zelk {

namespace {

constexpr qsizetype kTypeAt = 60, kCreatorAt = 64, kCountAt = 76, kListAt = 78, kEntryBytes = 8;
// Far above any ZelkDT file (8,201 records of 1,036 bytes), below what would strain memory.
constexpr qint64 kMaxPdbBytes = 64LL << 20;

// The casts to quint8 come first because char may be signed: a byte 0xFF would otherwise widen to
// 0xFFFFFFFF and spoil the higher bytes. The caller must have checked that at + 4 does not pass
// the end.
quint32 be32(const QByteArray& b, qsizetype at) {
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 |
           quint32(quint8(b[at + 2])) << 8 | quint32(quint8(b[at + 3]));
}

PdbParse refused(PdbError error, qint64 record = 0, const QByteArray& problem = {}) {
    PdbParse p;
    p.error = error;
    p.record = record;
    p.problem = problem;
    return p;
}

const QByteArray kMissing = "Data page missing: the file ends before it";

} // namespace

PdbParse parse_pdb(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    if (size < kTypeAt + 4 || bytes.mid(kTypeAt, 4).toUpper() != "DATA")
        return refused(PdbError::NotPalm);
    if (size < kCreatorAt + 4 || bytes.mid(kCreatorAt, 4).toUpper() != "ZELK")
        return refused(PdbError::NotZelk);
    if (size < kListAt) return refused(PdbError::BadPage, 1, kMissing);
    const qint64 count = (quint8(bytes[kCountAt]) << 8) | quint8(bytes[kCountAt + 1]);
    if (count == 0)
        return refused(PdbError::BadPage, 1, "Data page missing: the file holds no records");

    PdbParse result;
    for (qint64 k = 1; k <= count; ++k) {
        if (k - 1 > kPalmMaxPage)
            return refused(PdbError::BadPage, k,
                           "Data page beyond the " + QByteArray::number(kPalmMaxPage) +
                               " pages a logger holds");
        // Record 3 has its list entry at 78 + 8 * 2 = 94. Each check from here on proves that the
        // bytes the next step reads lie inside the file, so their order must stay.
        const qsizetype entry = kListAt + kEntryBytes * (k - 1);
        if (entry + 4 > size) return refused(PdbError::BadPage, k, kMissing);
        // Held in 64 bits, so the additions below cannot wrap even for an offset near 4 GB.
        const qint64 offset = be32(bytes, entry);
        if (offset + 4 > size) return refused(PdbError::BadPage, k, kMissing);
        const qint64 page = be32(bytes, offset);
        // Record 1 must say page 0 and record 2 page 1; a gap, a repeat or a swap is refused, so
        // put() gets the pages in rising order.
        if (page != k - 1)
            return refused(PdbError::BadPage, k,
                           "Data page reported as " + QByteArray::number(page));
        if (offset + kPdbRecordBytes > size)
            return refused(PdbError::BadPage, k, "Data page cut short: the file ends inside it");
        QByteArray data(kPalmPageSize, '\0');
        // Page byte 0 comes from offset + 7, byte 1 from offset + 11 and byte 255 from offset +
        // 1027, the last byte of the record.
        for (int i = 0; i < kPalmPageSize; ++i)
            data[i] = bytes[offset + 4 + 4 * i + 3];
        result.pages.put(int(k - 1), data);
    }
    // The configuration and calibration pages must all be there.
    if (count < last_calibration_page(result.pages.logtype()) + 1)
        return refused(PdbError::BadPage, count + 1, kMissing);
    return result;
}

QByteArray pdb_refusal_text(const PdbParse& parse) {
    switch (parse.error) {
    case PdbError::NotPalm:
        return "This is not a Palm Data File";
    case PdbError::NotZelk:
        return "This is not an ZelkDT Data File";
    case PdbError::BadPage:
        return "Data Error in Page " + QByteArray::number(parse.record) + "\r\n" + parse.problem +
               "\r\nDataset Import has been aborted";
    case PdbError::None:
        break;
    }
    return {};
}

QByteArray imported_base_name(const QString& path, int cut) {
    const QByteArray name = shorttablename(to_cp1252(path));
    // "Ab.pdb" less 4 leaves "Ab"; a name shorter than the cut is clamped to length 0 and gives an
    // empty result.
    return name.left(std::max<qsizetype>(name.size() - cut, 0));
}

bool import_pdb_file(const QString& path) {
    App& a = app();
    const QFileInfo info(path);
    QByteArray bytes;
    QString why;
    // Tested before reading, so an oversized file is not loaded into memory. A file that does not
    // exist has size 0, passes here and is reported by the read below.
    if (info.size() > kMaxPdbBytes) {
        a.display().message_box("This is not a Palm Data File", kPdbTitle, MessageIcon::Warning);
        return false;
    }
    if (!read_file_whole(path, &bytes, &why)) {
        a.display().message_box("The file could not be read:\r" + to_cp1252(why), kPdbTitle,
                                MessageIcon::Warning);
        return false;
    }
    const PdbParse parsed = parse_pdb(bytes);
    if (parsed.error != PdbError::None) {
        a.display().message_box(pdb_refusal_text(parsed), kPdbTitle, MessageIcon::Warning);
        return false;
    }
    const qint64 records = parsed.pages.last_page + 1;
    qint64 shown = -1;
    for (qint64 k = 1; k <= records; ++k) {
        const qint64 percent = k * 100 / records;
        // Whole percentages repeat above 100 records: of 300, records 1 and 2 both give 0 and the
        // second is skipped. The last record gives 100.
        if (percent == shown) continue;
        shown = percent;
        message_display("Extracting Data from " + to_cp1252(path) + " ... " +
                        QByteArray::number(percent) + "%");
    }

    PagesImport how;
    how.image_name = free_image_name(get_zelk_log_folder_path(),
                                     image_base_name(imported_base_name(path, 4)), "pdb");
    if (!import_logger_pages(parsed.pages, how)) {
        a.display().message_box("The dataset could not be made:\r" + a.publics.errormessage,
                                kPdbTitle, MessageIcon::Warning);
        message_display("Load Failed");
        return false;
    }
    return true;
}

void openpdb() {
    const QString chosen = choose_file({.folder = get_zelk_pda_folder_path(),
                                        .extensions = {"pdb"},
                                        .title = "Import from Palm ZelkDT .pdb",
                                        .prompt = "Import From:",
                                        .button = "Open"});
    if (chosen.isEmpty()) {
        app().display().message_box("No File", "", MessageIcon::None);
        return;
    }
    // The result is not needed here, because import_pdb_file() shows its own box on each failure.
    import_pdb_file(chosen);
}

} // namespace zelk
