/*
 * Collects logger pages by number and makes a dataset and a raw image from them.
 * import_logger_pages first checks that the setup pages are held, then works through a NewDataset:
 * registry pair, decoded configuration and calibration, table, buffers, samples. The image file is
 * written after the decode, and finish runs only when nothing can be refused any more. Each
 * refusal after the pair is appended goes through one lambda that undoes the work and keeps the
 * reason.
 */
#include "datasets/palm/palm_import.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/registry_names.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "datasets/log_image.h"
#include "datasets/new_dataset.h"
#include "datasets/registry.h"
#include "link/memory_model.h"
#include "link/sample_decoding.h"
#include "logger_model/calibration_page.h"
#include "logger_model/catalogues.h"
#include "logger_model/channel_maps.h"
#include "logger_model/config_image.h"
#include "logger_model/decimal_places.h"
#include "logger_model/logger_family.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <QFile>

namespace zelk {

namespace {

// Room in the registry's 120-character name for "_v" + a number + "_zelkce".
constexpr int kMaxBaseLength = 100;
// The imports write the family tag "Z3" whatever the logger type; a type of that family
// gives it.
constexpr qint64 kZ3FamilyType = 50;

bool fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return false;
}

} // namespace

int last_calibration_page(int logtype) {
    return is_multichannel(logtype) ? 9 : 2;
}

qint64 bad_sample_count(const QByteArray& page0) {
    if (page0.size() < 134) return 0;
    // Bytes go through quint8 so that values above 127 do not turn negative. The bytes 16, 2 and 1
    // give 16 + 512 + 65536 = 66064.
    return qint64(quint8(page0[131])) | qint64(quint8(page0[132])) << 8 |
           qint64(quint8(page0[133])) << 16;
}

// Pages 0 and 1 share one 512-byte string, filled out with zeros so that page 1 lands at offset
// 256 even if it comes first. Later pages go to element number - 1 and keep their length, so a
// short one can be noticed. Anything past 256 bytes is cut off.
bool LoggerPages::put(int number, const QByteArray& page) {
    if (number < 0 || number > kPalmMaxPage) return false;
    const QByteArray whole = page.left(kPalmPageSize);
    if (number <= 1) {
        config = config.leftJustified(2 * kPalmPageSize, '\0', true);
        config.replace(number * kPalmPageSize, kPalmPageSize,
                       whole.leftJustified(kPalmPageSize, '\0'));
        config_held |= 1 << number;
    } else {
        pages[size_t(number - 1)] = whole;
    }
    last_page = std::max(last_page, number);
    return true;
}

bool LoggerPages::has_setup_pages() const {
    // The value 3 is both bits set, pages 0 and 1. It is tested first because logtype() reads page
    // 0.
    if (config_held != 3 || config.size() < 2 * kPalmPageSize) return false;
    for (int p = 2; p <= last_calibration_page(logtype()); ++p)
        if (pages[size_t(p - 1)].size() < kPalmPageSize) return false;
    return true;
}

QString image_base_name(const QByteArray& name) {
    return safe_file_name(from_cp1252(name.trimmed())).left(kMaxBaseLength);
}

QString free_image_name(const QString& log_folder, const QString& base, const QString& tag) {
    // Compares in proper case because import_logger_pages registers the name that way. Without an
    // open registry no name counts as registered.
    const auto registered = [](const QString& name) {
        auto reg = registry();
        return reg && find_named(reg->master, proper_case(to_cp1252(name))) != 0;
    };
    // With base "Trip" and tag "palm" the names tried are "Trip_palm", "Trip_v2_palm",
    // "Trip_v3_palm" and so on, until file, table and registry are all free of one.
    QString name = base + "_" + tag;
    for (int k = 2; !find_file_nocase(log_folder, name + ".log").isEmpty() ||
                    !existing_dataset_table(from_cp1252(proper_case(to_cp1252(name)))).isEmpty() ||
                    registered(name);
         ++k)
        name = base + "_v" + QString::number(k) + "_" + tag;
    return name + ".log";
}

bool import_logger_pages(const LoggerPages& in, const PagesImport& how) {
    App& a = app();
    Publics& p = a.publics;
    auto reg = registry();
    Tables* tables = shared_tables();
    dbf::Table* logtype = tables ? tables->table("logtype") : nullptr;
    dbf::Table* probes = tables ? tables->table("probes") : nullptr;
    dbf::Table* quanity = tables ? tables->table("quanity") : nullptr;
    dbf::Table* units = tables ? tables->table("units") : nullptr;
    if (!reg || !logtype || !probes || !quanity || !units)
        return fail("The tables an import needs are not open");
    if (!in.has_setup_pages()) return fail("The configuration or calibration pages are missing");

    const QByteArray image_name = to_cp1252(how.image_name);
    const QByteArray name = proper_case(image_name).chopped(4);
    const QString table_name = from_cp1252(name);
    const QString image_path = get_zelk_log_folder_path() + how.image_name;

    // Everything this import did goes again on a refusal; the dataset shown before is shown
    // again.
    NewDataset made(*reg);
    if (!made.append()) return false;
    const qint64 rec = made.recno();
    // The reason is copied before undo because callers pass errormessage itself, by reference.
    const auto refuse = [&](const QByteArray& why) {
        const QByteArray reason = why; // errormessage changes below
        made.undo(true);
        return fail(reason);
    };

    reg->master.replace("descript", dbf::Value(image_name.toLower()));
    reg->master.replace("filename", dbf::Value(name));
    RegistryRecord record = reg->record();
    Catalogues catalogues{*logtype, *probes, *quanity, *units};
    // A copy, since the input is const; the same copy then feeds the buffer, the bad-sample count
    // and the image.
    QByteArray config = in.config;
    if (!ConvertConfigStringtoMaster(config, record, catalogues)) return refuse(p.errormessage);
    if (!ConvertRawdata123toMaster(in.pages, record, catalogues)) return refuse(p.errormessage);
    if (!made.make_table(name)) return refuse(p.errormessage);

    // `made` noted the old buffers when it was constructed, so they can be overwritten from here
    // on.
    p.configstring = config;
    p.raw_data = in.pages;
    made.make_active(record, *probes);
    if (!reg->tables.table("active")) return refuse(p.errormessage);

    const qint64 type = record.integer("logtype");
    const bool vr4 = IsVr4(type, *logtype);
    const qint64 totsamples = record.integer("totsamples");
    if (totsamples > 0 && TotalSamplesInDataMemory() <= 0)
        return refuse("its configuration gives no memory size for the samples");
    qint64 last = totsamples;
    // Taken before the correction, so lowering `last` shortens the range at its end only. With
    // 40000 samples, room for 32000 and a bad count of 100, `last` becomes 39900 and `first` stays
    // as it was for 40000.
    const qint64 first = FirstSampleNumber(last);
    if (how.bad_sample_correction) {
        const qint64 status = record.integer("logstatus");
        if ((status == 1 || status == 129) && totsamples > TotalSamplesInDataMemory())
            last -= bad_sample_count(config.left(kPalmPageSize));
    }
    reg->go(rec);
    QByteArray missing;
    if (last >= first && last > 0) {
        loadPagesToDownload(first, last);
        reg->go(rec);
        const bool decoded = made.decode(first, last, &missing);
        if (!decoded) return refuse(p.errormessage);
    } else {
        // With no samples to decode, the dataset is still made, with an empty page list and its
        // image.
        p.adownloadpages.assign(1, 0);
    }
    p.firstsamplenum = first;
    // The correction can take `last` below zero, which is stored as 0.
    p.lastsamplenum = std::max<qint64>(last, 0);

    const QByteArray created = to_cp1252(a.environment.date_time.datetime_text(a.clock().now()));
    const QByteArray image = log_header(kZ3FamilyType, created) +
                             build_log_v3_body(first, std::max<qint64>(last, 0), config, in.pages,
                                               type, vr4, in.last_page);
    QString why;
    // A decode that is refused or abandoned never gets this far, so it leaves no image in the log
    // folder.
    if (!write_file_whole(image_path, image, &why)) return refuse(to_cp1252(why));

    // Must follow the last possible refusal, because it removes older records of the name.
    made.finish(missing);
    toolbar_state().dataset_chosen(false);
    return true;
}

} // namespace zelk
