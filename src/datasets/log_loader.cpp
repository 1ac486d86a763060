/*
 * Turns a chosen data file into the active dataset, or registers a .dds table where it lies. For a
 * raw image it names the dataset, asks before going on over an existing one, reads and parses the
 * bytes, appends a registry row, decodes the configuration and pages into a record, makes the
 * table, and then fills the download buffers in publics and decodes the samples. Refusals up to
 * the append just report; later ones go through `refuse`, which also undoes the new dataset.
 * Several steps hand their results on through publics, so their order matters.
 */
#include "datasets/log_loader.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/registry_names.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "datasets/dds_table.h"
#include "datasets/log_image.h"
#include "datasets/new_dataset.h"
#include "datasets/registry.h"
#include "link/memory_model.h"
#include "link/older_download.h"
#include "link/sample_decoding.h"
#include "logger_model/calibration_page.h"
#include "logger_model/catalogues.h"
#include "logger_model/channel_maps.h"
#include "logger_model/config_image.h"
#include "logger_model/decimal_places.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

namespace zelk {

namespace {

// Larger than any image a logger can fill: 8 + 512 + 8,200 pages and the three lines.
constexpr qint64 kMaxImageBytes = 8200LL * 256 + 4096;

// Shown both for a file over the size limit and for one whose first line is not recognised; the
// caller adds the path. The \r characters are the line breaks of the message box.
const QByteArray kNotSupported =
    "This is not a supported Zizizez data file \ror the data file is corrupt \r\r\r"
    "This application supports .log and .dds files \rthat have been created by this "
    "application \rand .dat files created by Brenlog Control Program \rVersion 3.00 and "
    "greater \r\rIf this file was created with a version of Brenlog Control \rProgram before "
    "Version 3.00 the file format is not compatible \rwith this application ";

// The common end of a failed load: it tells the user, resets the status text and makes the system
// folder current. It returns false so that callers can report and leave in one statement. It does
// not undo anything in the registry.
bool load_failed(const QByteArray& text, const QByteArray& title, MessageIcon icon) {
    App& a = app();
    a.display().message_box(text, title, icon);
    a.publics.waitwindowmesg = "Clear";
    message_display("Load Failed");
    set_folder_system();
    return false;
}

// The dataset name of a raw image: its path relative to the log folder in proper case without
// its extension, made one safe file name (folders become "_"); a file outside the log folder
// gives its own name.
QString dataset_name(const QString& path, QByteArray* descript) {
    // `descript` receives the whole relative path in lower case, even for a file outside the log
    // folder, where only the dataset name falls back to the bare file name.
    const QString relative = relative_to(get_zelk_log_folder_path(), path);
    *descript = to_cp1252(relative.toLower());
    QString stem = relative.startsWith("..") ? QFileInfo(path).fileName() : relative;
    // Removes a dot and three characters, so "run1.log" becomes "run1". A name of four characters
    // or fewer is kept whole, so the stem cannot become empty here.
    if (stem.size() > 4 && stem[stem.size() - 4] == '.') stem.chop(4);
    return safe_file_name(from_cp1252(proper_case(to_cp1252(stem))));
}

// These names are kept from loaded files; load_data_file adds a suffix until the name is no longer
// one of them.
bool is_reserved_name(const QString& name) {
    for (const char* r : {kEmptyName, kTempName, kDeleteName, kDisconnectedLogger})
        if (name == QLatin1String(r)) return true;
    return false;
}

// A derived table needs no image parsing and no decode, so this path ends before the lookup tables
// are asked for. On failure the reason is taken from errormessage.
bool load_dds(const QString& path) {
    Publics& p = app().publics;
    if (!register_derived_dataset(path))
        return load_failed("The derived dataset could not be loaded:\r" + p.errormessage,
                           "Load Failed", MessageIcon::Warning);
    message_display("Load Successful");
    set_folder_system();
    return true;
}

// Checks that the image holds every page its samples lie in, for the record just decoded.
bool pages_present(const LogImage& img, const RegistryRecord& record, dbf::Table& logtype,
                   dbf::Table& probes, QString* why) {
    // The parser has set both numbers to 0 for an image without rows, and such an image needs no
    // memory pages.
    if (img.first == 0 && img.last == 0) return true;
    const qint64 type = record.integer("logtype");
    const bool vr4 = IsVr4(type, logtype);
    // makeoutchmap gets a copy, so the caller's record stays as decoded. It has to run before
    // sample_length, which reads the channel map from publics.
    RegistryRecord r = record;
    makeoutchmap(r, probes);
    MemoryModel model;
    model.sample_length = sample_length(app().publics.outchmap);
    model.config_pages = config_page_count(type, vr4);
    // Without a size for this memory code the model keeps its default sizes, and the usable() test
    // below decides whether it can serve.
    if (const auto size = memory_size_for_code(record.integer("memsize"), type)) {
        model.logger_memory = *size;
        model.data_memory = data_memory_size(*size, type, vr4);
    }
    if (!model.usable()) {
        *why = "its configuration gives no memory size for the samples";
        return false;
    }
    // Both ends count: samples 11 to 20 are 10 samples.
    if (img.last - img.first + 1 > model.TotalSamplesInDataMemory()) {
        *why = QStringLiteral("samples %1 to %2 are more than the logger holds")
                   .arg(img.first)
                   .arg(img.last);
        return false;
    }
    const qint64 first_page = log_first_data_page(type, vr4);
    // The last page the file reaches: first page 3 with 5 memory pages gives 7. Without memory
    // pages it lies one before first_page, so any page needed is refused. Empty slots count as
    // present here, because only the extent of the file is checked; their samples are treated as
    // not downloaded.
    const qint64 end_page = first_page + qint64(img.memory.size()) - 1;
    for (qint64 page : model.PagesToDownload(img.first, img.last))
        if (page > end_page) {
            *why = QStringLiteral("page %1 of samples %2 to %3 is not in the file")
                       .arg(page)
                       .arg(img.first)
                       .arg(img.last);
            return false;
        }
    return true;
}

} // namespace

bool load_data_file(const QString& path) {
    App& a = app();
    Publics& p = a.publics;
    // Lower case, so that ".DDS" takes the same path as ".dds". Any other suffix is treated as a
    // raw image and judged by its contents.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "dds") return load_dds(path);
    auto reg = registry();
    Tables* tables = shared_tables();
    dbf::Table* logtype = tables ? tables->table("logtype") : nullptr;
    dbf::Table* probes = tables ? tables->table("probes") : nullptr;
    dbf::Table* quanity = tables ? tables->table("quanity") : nullptr;
    dbf::Table* units = tables ? tables->table("units") : nullptr;
    // Checked together before anything is asked or changed, because the decoding below
    // dereferences all of these without further tests.
    if (!reg || !logtype || !probes || !quanity || !units)
        return load_failed("The tables a load needs are not open", "Load Failed",
                           MessageIcon::Warning);
    const QByteArray named = "\r\r" + to_cp1252(path);

    QByteArray descript;
    const QString base = dataset_name(path, &descript).left(120);
    QString name = base;
    // Each try starts again from `base`, so the suffixes do not pile up: _V2 is followed by _V3,
    // not by _V2_V3.
    for (int n = 2; is_reserved_name(name); ++n)
        name = base + "_V" + QString::number(n);
    const bool table_existed = !existing_dataset_table(name).isEmpty();
    // Asked before the file is opened, so answering No leaves the registry and the buffers
    // untouched.
    if (table_existed) {
        const Answer answer = a.dialogs().ask(
            "WARNING!\r\rA dataset with this name already exists\rLoading this log file may cause "
            "data from the\rexisting Dataset to be LOST!\r\rDo you wish to load this log file "
            "anyway ?\r",
            "WARNING! Data could be lost", MessageIcon::Warning, Buttons::YesNo);
        if (answer != Answer::Yes) {
            a.display().message_box("The log file has not been loaded", "Load HALTED",
                                    MessageIcon::Information);
            set_folder_system();
            return false;
        }
    }

    QFileInfo info(path);
    QByteArray bytes;
    // The size is looked at before reading, so an oversized file is never taken into memory. The
    // inner test separates a file that is too large from a path that is not a file.
    if (!info.isFile() || info.size() > kMaxImageBytes) {
        if (info.isFile())
            return load_failed(kNotSupported + named, "Load Failed", MessageIcon::Warning);
        return load_failed("Could not access file" + named, "Open Log File", MessageIcon::Warning);
    }
    if (!read_file_whole(path, &bytes))
        return load_failed("Could not access file" + named, "Open Log File", MessageIcon::Warning);
    p.waitwindowmesg = "Creating new Dataset from " + to_cp1252(path) + " - Please Wait";
    message_display("Opening Log File");

    const LogParse parsed = parse_log_image(bytes);
    // Each case other than None returns, so the image used below has passed the parser's checks.
    // Nothing has been added to the registry yet.
    switch (parsed.error) {
    case LogError::None:
        break;
    case LogError::NotSupported:
        return load_failed(kNotSupported + named, "Load Failed", MessageIcon::Warning);
    case LogError::NoData:
        return load_failed("End of File Found before any Data was Loaded" + named, "Load Failed",
                           MessageIcon::Warning);
    case LogError::Damaged:
        return load_failed("This data file is damaged or cut short:\r" + to_cp1252(parsed.why) +
                               named,
                           "Load Failed", MessageIcon::Warning);
    }
    const LogImage& img = parsed.image;

    // A new pair receives the decoded configuration; on any refusal it goes again, and the
    // dataset shown before is shown again.
    NewDataset made(*reg);
    if (!made.append()) return load_failed(p.errormessage, "Load Failed", MessageIcon::Warning);
    // Every refusal after the append must use this and not load_failed alone, or the half-made
    // dataset would stay in the registry.
    const auto refuse = [&](const QByteArray& why) {
        const QByteArray reason = why; // errormessage may change below
        made.undo(true);
        return load_failed("This data file cannot be loaded:\r" + reason + named, "Load Failed",
                           MessageIcon::Warning);
    };
    // Written to the new row before the record is read from it, so that the record carries both
    // fields.
    reg->master.replace("descript", dbf::Value(descript));
    reg->master.replace("filename", dbf::Value(to_cp1252(name)));
    RegistryRecord record = reg->record();
    Catalogues catalogues{*logtype, *probes, *quanity, *units};
    // A separate copy goes through the decoding and becomes configstring only after the image has
    // been accepted.
    QByteArray config = img.config;
    if (!ConvertConfigStringtoMaster(config, record, catalogues)) return refuse(p.errormessage);
    // Indexed like raw_data, with page p at element p - 1, so calibration page 2 goes to element
    // 1. Pages the file does not hold stay empty.
    std::vector<QByteArray> pages(kRawDataPages);
    if (img.v3) {
        const qint64 type = record.integer("logtype");
        for (size_t k = 0; k < img.calibration.size(); ++k)
            pages[1 + k] = img.calibration[k];
        // The start page needs the decoded type, so the configuration must be converted first. For
        // a first data page of 10, memory[0] lands in element 9.
        const size_t first = size_t(log_first_data_page(type, IsVr4(type, *logtype)));
        // The bound matters when data starts at page 16: the parser counted the memory pages as
        // following the calibration pages directly, so the last ones may fall past the end.
        for (size_t k = 0; k < img.memory.size() && first + k <= pages.size(); ++k)
            pages[first + k - 1] = img.memory[k];
        if (!ConvertRawdata123toMaster(pages, record, catalogues)) return refuse(p.errormessage);
        QString why;
        // Runs before make_table, so an image lacking pages for its samples is refused before a
        // table is made for it.
        if (!pages_present(img, record, *logtype, *probes, &why)) return refuse(to_cp1252(why));
    }
    if (!made.make_table(to_cp1252(name))) return refuse(p.errormessage);

    // From here on the image is the current one: its buffers stay until the next download.
    p.configstring = config;
    if (img.v3) {
        p.raw_data = std::move(pages);
        p.loaddata.clear();
        // Empty slots become full filler pages again, so memory page k still starts at byte k *
        // 256 of loaddata.
        for (const QByteArray& page : img.memory)
            p.loaddata += page.isEmpty() ? log_filler_page() : page;
        p.firstsamplenum = img.first;
        p.lastsamplenum = img.last;
    } else {
        p.kwznrawdata = img.older;
    }
    made.make_active(record, *probes);
    // Puts the registry on the active dataset's row; the totsamples replacement below writes to
    // whichever row is current.
    reg->go(active_recno(reg->master));
    bool decoded = true;
    QByteArray missing; // samples whose pages the download had not held
    // A 3.0 image without samples takes neither branch: nothing is decoded, `decoded` stays true
    // and the dataset is finished empty.
    if (img.v3 && img.last > 0) {
        PagesToDownload(img.first, img.last);
        decoded = made.decode(img.first, img.last, &missing);
    } else if (!img.v3) {
        // Called without arguments, so configstring and kwznrawdata must have been stored before
        // this point.
        decoded = CommandProcessData();
    }
    if (!decoded) return refuse(p.errormessage);
    made.finish(missing);
    // A total already in the row is kept; only a 0 is replaced by the number of rows in the active
    // table.
    if (reg->master.get("totsamples").integer() == 0)
        if (dbf::Table* active = reg->tables.table("active"))
            reg->master.replace("totsamples", dbf::Value(active->count()));
    toolbar_state().dataset_chosen(name == QLatin1String(kConnectedLogger));
    set_folder_system();
    return true;
}

// The dialog part of a load. Cancelling the dialog returns to the system folder and changes no
// dataset.
void loaddata() {
    // A load abandoned in the middle (Cancel in an equation fault) leaves the folder where it was.
    CurrentFolderGuard folder;
    set_folder_log();
    const QString chosen = choose_file({.folder = get_zelk_log_folder_path(),
                                        .extensions = {"log", "dds", "dat"},
                                        .title = "Load",
                                        .button = "Load"});
    if (chosen.isEmpty()) {
        set_folder_system();
        folder.keep();
        return;
    }
    message_display("Loading data From File");
    // The result is not needed, since load_data_file has already told the user of a failure and
    // set the folder either way.
    load_data_file(chosen);
    folder.keep(); // every end of a load names the system folder
}

} // namespace zelk
