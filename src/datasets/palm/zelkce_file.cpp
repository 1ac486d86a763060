/*
 * Turns a ZelkCE file, a run of fixed-size records with one logger page in each, into a dataset.
 * parse_zelkce only cuts bytes into pages and judges their number; import_zelkce_file adds the
 * reading, the status messages and the hand-over to import_logger_pages; zelkce_to_log puts the
 * file dialog in front.
 */
#include "datasets/palm/zelkce_file.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "datasets/palm/pdb_file.h"
#include "platform/cp1252.h"

#include <QFileInfo>

namespace zelk {

namespace {

constexpr qint64 kMaxRecords = kPalmMaxPage + 1; // pages 0 to 8200

void box(const QByteArray& text, MessageIcon icon = MessageIcon::Warning) {
    app().display().message_box(text, kZelkceTitle, icon);
}

} // namespace

ZelkceParse parse_zelkce(const QByteArray& bytes) {
    ZelkceParse result;
    // Whole division drops a remainder: 600 bytes give 2 records and leave 80 bytes unused.
    const qint64 records = bytes.size() / kZelkceRecordBytes;
    if (records > kMaxRecords) {
        result.why =
            "The file holds " + QByteArray::number(records) + " pages, more than a logger holds";
        return result;
    }
    // Page k starts 4 bytes into record k, counting from 0: page 2 is read from byte 2 * 260 + 4 =
    // 524.
    for (qint64 k = 0; k < records; ++k)
        result.pages.put(int(k), bytes.mid(k * kZelkceRecordBytes + 4, kPalmPageSize));
    if (!result.pages.has_setup_pages()) {
        result.why = "The file is too short to hold the logger's configuration and calibration";
        return result;
    }
    result.ok = true;
    return result;
}

bool import_zelkce_file(const QString& path) {
    App& a = app();
    Publics& p = a.publics;
    p.waitwindowmesg = "Reading ZelkCE File... Please Wait...";
    message_display(p.waitwindowmesg);
    // The common way out for failures: it ends the waiting text, shows the reason and gives false,
    // so a caller can return its result directly.
    const auto failed = [&](const QByteArray& text) {
        p.waitwindowmesg = "Clear";
        message_display("Load Failed");
        box(text);
        return false;
    };
    // The size is tested before reading, so a huge file is not loaded into memory. The limit is
    // 8202 * 260 = 2132520 bytes, one record more than allowed, which leaves room for a remainder;
    // a file of exactly that size passes here and is refused by parse_zelkce.
    QByteArray bytes;
    QString why;
    // No more than the largest file a logger's pages make.
    if (QFileInfo(path).size() > kMaxRecords * kZelkceRecordBytes + kZelkceRecordBytes)
        return failed("The file holds more pages than a logger holds");
    if (!read_file_whole(path, &bytes, &why))
        return failed("The file could not be read:\r" + to_cp1252(why));
    const ZelkceParse parsed = parse_zelkce(bytes);
    if (!parsed.ok) return failed(parsed.why);

    PagesImport how;
    how.image_name = free_image_name(get_zelk_log_folder_path(),
                                     image_base_name(imported_base_name(path, 7)), "zelkce");
    how.bad_sample_correction = true;
    p.waitwindowmesg = "Processing... Please Wait...";
    message_display(p.waitwindowmesg);
    message_display(" ");
    if (!import_logger_pages(parsed.pages, how))
        return failed("The dataset could not be made:\r" + p.errormessage);
    return true;
}

void zelkce_to_log() {
    const QString chosen = choose_file({.folder = get_zelk_pda_folder_path(),
                                        .extensions = {"ZelkCE"},
                                        .title = "Open ZelkCE",
                                        .prompt = "Open ZelkCE:",
                                        .button = "Open"});
    if (chosen.isEmpty()) {
        box("No File Selected", MessageIcon::Stop);
        return;
    }
    // The result can be dropped, as a failed import has already shown its box.
    import_zelkce_file(chosen);
}

} // namespace zelk
