/*
 * Prepares the viewer's folders and tables at the start and gives other code access to them.
 * start_zelk2() sets the paths, makes the folders, provides the shared table set and has
 * open_zelk2_tables() fill it; tables already on disk are kept, missing ones are copied from
 * templates, and the viewer registry is made anew. The first failure ends the start with its
 * reason in `why`. The rest names scratch and sample files and picks the rows of master1 that the
 * current filter shows.
 */
#include "zelkmod/zelk2_module.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/tables.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zelk {

namespace {

// Values of logtype in master1 that mark location rows; shows() sorts the rows by them.
constexpr qint64 kActiveLocation = 255;
constexpr qint64 kArchivedLocation = 254;

QString program_file(const QString& name) {
    return app().paths().program_dir + name + ".dbf";
}

// A shipped table of the system folder, else its template in the program folder.
QString system_or_template(const QString& name) {
    const QString system = get_zelk_system_folder_path() + name + ".dbf";
    if (QFileInfo::exists(system)) return system;
    return app().paths().program_dir + "templates/system/" + name + ".dbf";
}

// Returns false every time, so a caller can leave with `return fail(...)`; a null `why` just loses
// the text.
bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

// The viewer's one-record registry, made anew at every start.
bool make_viewer_master(const QString& path, QString* why) {
    dbf::Table t;
    const QList<dbf::FieldDef> fields = {
        dbf::numeric_field("logtype", 3),     dbf::character_field("serialnum", 8),
        dbf::numeric_field("trips", 3),       dbf::numeric_field("firmware", 4, 1),
        dbf::numeric_field("period", 5),      dbf::character_field("user", 60),
        dbf::character_field("descript", 120)};
    // The chain stops at the first failure, and a failed close counts as one. The table is closed
    // because open_zelk2_tables() opens the same file again as "master".
    if (!t.create(path, fields) || !t.append_blank() || !t.close()) return fail(why, t.error());
    return true;
}

// An existing table is left alone, so the records of earlier runs survive a start.
bool lay_down(const QString& from, const QString& to, QString* why) {
    if (QFileInfo::exists(to)) return true;
    if (!QFileInfo::exists(from)) return fail(why, from + ": the template is missing");
    if (!QFile::copy(from, to)) return fail(why, to + ": the table could not be laid down");
    // A copy takes over the permissions of its template; without this, a read-only template would
    // give a table that cannot be written.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::ReadOther);
    return true;
}

// A blank folder setting of the module's options gets the module's own folder.
void default_folder(dbf::Table& options, const char* field, const QString& folder) {
    // Works on the current record, so the caller must place the table first. A folder already
    // entered is neither changed nor created.
    if (!options.get(field).text().trimmed().isEmpty()) return;
    QDir().mkpath(folder);
    options.replace(field, dbf::Value(to_cp1252(folder)));
    options.flush();
}

} // namespace

// Ends in a slash, as the folders below do, because file names are appended directly.
QString zelk2_folder() {
    return get_common_data_folder_path() + "/ZELK7/zelk2/";
}

QString zelk2_samples_folder() {
    return zelk2_folder() + "samples/";
}

QString zelk2_scratch_folder() {
    return zelk2_folder() + "scratch/";
}

// Gives a name without creating the file. The counter moves on with each call, so two calls in a
// row differ even before the first file exists.
QString new_scratch_name() {
    static quint32 counter = 0;
    QDir().mkpath(zelk2_scratch_folder());
    const quint32 seed = quint32(app().clock().now().toMSecsSinceEpoch() % 100000000);
    for (;;) {
        // The last 8 digits of the clock plus the counter: 12345678 and 2 give "temp12345680". The
        // second remainder wraps 99999999 + 1 to 00000000, which keeps the 8 digits that
        // remove_scratch_copies() looks for.
        const QString name =
            "temp" + QString::number((seed + counter++) % 100000000).rightJustified(8, '0');
        if (!QFileInfo::exists(zelk2_scratch_folder() + name + ".dbf")) return name;
    }
}

void remove_scratch_copies() {
    // Anchored at both ends, so only names in the form of new_scratch_name() are deleted, along
    // with their memo files; anything else in the folder stays.
    static const QRegularExpression copy("^temp[0-9]{8}\\.(dbf|fpt)$",
                                         QRegularExpression::CaseInsensitiveOption);
    QDir dir(zelk2_scratch_folder());
    for (const QString& name : dir.entryList(QDir::Files))
        if (copy.match(name).hasMatch()) dir.remove(name);
}

// The description is trimmed first, since character fields are padded with blanks that would
// otherwise reach the file name.
QString sample_table_path(const QByteArray& descript) {
    return zelk2_samples_folder() + safe_file_name(from_cp1252(descript.trimmed())) + ".dbf";
}

const std::vector<Zelk2Table>& zelk2_tables() {
    // Alias, file in the module's folder, and template. For master1 and options the template has
    // another name or folder than the table.
    static const std::vector<Zelk2Table> tables = {
        {"master1", "master1", "templates/system/master1"},
        {"master2", "master2", "master2"},
        {"master3", "master3", "master3"},
        {"master1reset", "master1reset", "master1reset"},
        {"location", "location", "location"},
        {"options", "options", "zelk2_options"},
        {"report_template", "report_template", "report_template"},
        {"language", "language", "language"},
        {"event_type", "event_type", "event_type"},
        {"con_trigger", "con_trigger", "con_trigger"},
    };
    return tables;
}

// Stops at the first failure without closing what is already open.
bool open_zelk2_tables(Tables& tables, QString* why) {
    const QString folder = zelk2_folder();
    if (!QDir().mkpath(folder) || !QDir().mkpath(zelk2_samples_folder()))
        return fail(why, folder + ": the folder could not be made");
    for (const Zelk2Table& t : zelk2_tables()) {
        const QString path = folder + t.file + ".dbf";
        if (!lay_down(program_file(t.template_), path, why)) return false;
        if (!tables.open(t.alias, path)) return fail(why, tables.error());
    }
    const QString viewer = folder + "viewer.dbf";
    if (!make_viewer_master(viewer, why)) return false;
    struct Catalogue {
        const char* alias;
        QString path;
    };
    const Catalogue catalogues[] = {{"master", viewer},
                                    {"logtype", program_file("zelk2_logtype")},
                                    {"probes", program_file("probes")},
                                    {"quanity", system_or_template("quanity")},
                                    {"yspan", system_or_template("yspan")}};
    for (const Catalogue& c : catalogues) {
        // Only the viewer's own registry is opened for writing; the catalogues are opened where
        // they are shipped, not copied, and stay read-only.
        const dbf::OpenMode mode = QByteArrayView(c.alias) == "master" ? dbf::OpenMode::ReadWrite
                                                                       : dbf::OpenMode::ReadOnly;
        if (!tables.open(c.alias, c.path, mode)) return fail(why, tables.error());
    }
    // Not null here, as the loop above returned if "options" failed to open. The first record is
    // made current because default_folder() reads and writes the current one.
    dbf::Table* options = tables.table("options");
    options->go_top();
    default_folder(*options, "datapath", folder + "data/");
    default_folder(*options, "exportpath", folder + "export/");
    return zelk2().dataset.open_empty(folder + "dataset.dbf", why);
}

// The order matters: the folder paths come before the tree and the tables located by them, and the
// date and time formats are read from the options table, so it must be open. An existing shared
// table set is reused.
bool start_zelk2(QString* why) {
    App& a = app();
    set_folder_paths(a.publics);
    make_folder_tree();
    if (!shared_tables()) a.set_tables(std::make_unique<Tables>());
    if (!open_zelk2_tables(*shared_tables(), why)) return false;
    dbf::Table* options = zelk2_table("options");
    a.environment.date_time.apply_codes(options->get("dateformat").integer(),
                                        options->get("timeformat").integer());
    remove_scratch_copies();
    return true;
}

bool Zelk2Module::shows(qint64 logtype) const {
    switch (master1_filter) {
    case Master1Filter::None:
        return true;
    case Master1Filter::LoggerDatasets:
        // Only 255 is left out, so archived locations, with 254, are listed among the logger
        // datasets too.
        return logtype != kActiveLocation;
    case Master1Filter::LocationDatasets:
        return logtype == kActiveLocation;
    case Master1Filter::ArchiveAndActive:
        return logtype == kActiveLocation || logtype == kArchivedLocation;
    }
    return true;
}

// Record numbers in the order of the scan; empty when master1 is not open.
std::vector<qint64> Zelk2Module::master1_rows() const {
    std::vector<qint64> rows;
    dbf::Table* m = zelk2_table("master1");
    if (!m) return rows;
    const int type = m->field_index("logtype");
    m->scan([&](const dbf::RecordView& r) {
        if (shows(qint64(r.number(type, 0)))) rows.push_back(r.recno());
        // True keeps the scan going to the last record.
        return true;
    });
    return rows;
}

Zelk2Module& zelk2() {
    return app().service<Zelk2Module>();
}

// Null as long as no shared table set exists, so callers that may run before the start must test
// the result.
dbf::Table* zelk2_table(const char* alias) {
    Tables* t = shared_tables();
    return t ? t->table(alias) : nullptr;
}

} // namespace zelk
