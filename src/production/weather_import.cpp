/*
 * Copies the tables of an ODBC source into a new SQLite file and reports what had to change on the
 * way. Each table is read whole into memory by read_table, because write_table can choose the type
 * of a number column only after seeing all its values. The tables are written in one transaction
 * to a side file, which takes the final name once its connection is closed. A table that fails is
 * skipped with a note and the rest go on, while a failure of a connection or of the final
 * replacement ends the import with an error.
 */
#include "production/weather_import.h"

#include "app/app.h"
#include "app/status_display.h"
#include "app/table_access.h"
#include "datasets/dataset_hooks.h"
#include "platform/files/file_replace.h"

#include <QDir>

#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zelk {

namespace {

// Inner quotes are doubled, so a"b becomes "a""b" and stays one identifier whatever the source
// called it.
QString sqlite_identifier(const QString& name) {
    QString quoted = name;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

// The type by the source's declaration. For number columns write_table uses it just to notice a
// difference, and the values decide; types not listed, such as dates, become TEXT.
QString sqlite_type(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return "INTEGER";
    case QMetaType::Double:
    case QMetaType::Float:
        return "REAL";
    case QMetaType::QByteArray:
        return "BLOB";
    default:
        return "TEXT";
    }
}

// A connection of its own name, removed when it goes.
class Connection {
  public:
    // The random part keeps the names apart: addDatabase replaces an existing connection of the
    // same name.
    explicit Connection(const QString& driver)
        : name_("vn_import_" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        db_ = QSqlDatabase::addDatabase(driver, name_);
    }
    ~Connection() {
        db_.close();
        // Qt wants no QSqlDatabase handle left on a connection when it is removed, so the member
        // is emptied first. Queries made on db() must be gone by then too.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase& db() { return db_; }

  private:
    QString name_;
    QSqlDatabase db_;
};

// Judges a null variant of the type, so the answer depends on the column's declaration and not on
// a value in it.
bool numeric_type(QMetaType type) {
    return is_number_variant(QVariant(type));
}

// Testing this one type is enough, since kept_value returns its whole numbers as qlonglong.
bool is_integer(const QVariant& v) {
    return v.metaType().id() == QMetaType::LongLong;
}

// A value of a number column as the source holds it. The driver reads such a column through a
// number of the column's type, which loses what does not fit (a whole number beyond 32 bits, a
// fraction in a whole-number column, a text); where the driver also gave its text of the
// value, that text decides: a whole number, else a number, else the text itself. A double read
// whole is kept when its text (which may carry fewer digits) names the same number.
QVariant kept_value(const QVariant& read, const std::optional<QVariant>& text) {
    // Without a text the driver's number is all there is: floating types stay doubles and the
    // others become whole numbers.
    if (!text) {
        if (read.isNull()) return {};
        if (read.metaType().id() == QMetaType::Double || read.metaType().id() == QMetaType::Float)
            return read.toDouble();
        return read.toLongLong();
    }
    if (text->isNull()) return {};
    const QString t = text->toString();
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    // The number must print back as the same text. "3000000000" does and is kept whole, even if
    // the column's type is too small for it; "007" does not and goes on as a double.
    if (ok && QString::number(whole) == t) return whole;
    const double number = t.toDouble(&ok);
    if (!ok) return t;
    if (!read.isNull() && numeric_type(read.metaType())) {
        const double r = read.toDouble();
        // The tolerance is relative for large numbers and 1e-12 for those up to 1. Text
        // "0.333333333333333" beside a read 1/3 differs by about 3e-16, so the fuller read value
        // stays; text "2.5" beside a read 2 is far off, so the text's number is taken.
        if (std::abs(r - number) <= 1e-12 * std::max(1.0, std::abs(number))) return r;
    }
    return number;
}

enum class Kind { Integer, Real, Text };

// The narrowest column type that holds every value: whole numbers, numbers (whole ones only up
// to 2^53, which a double holds exactly), or texts.
Kind column_kind(const std::vector<QVariantList>& rows, int c) {
    constexpr double kExactWhole = 9007199254740992.0;
    bool fraction = false, big = false;
    for (const QVariantList& row : rows) {
        const QVariant& v = row[c];
        // NULL fits all three types and has no say; a column of nothing but NULLs therefore ends
        // as Integer.
        if (v.isNull()) continue;
        if (v.metaType().id() == QMetaType::QString) return Kind::Text;
        if (is_integer(v))
            big = big || std::abs(double(v.toLongLong())) > kExactWhole;
        else
            fraction = true;
    }
    // For example, 1 and 2 give Integer, and 1 and 2.5 give Real. 10000000000000000 and 0.5 give
    // Text, since a REAL column might round the whole number.
    if (!fraction) return Kind::Integer;
    return big ? Kind::Text : Kind::Real;
}

QVariant as_kind(const QVariant& v, Kind kind) {
    if (v.isNull()) return v;
    switch (kind) {
    case Kind::Integer:
        return v.toLongLong();
    case Kind::Real:
        return v.toDouble();
    case Kind::Text:
        // The shortest form that reads back as the same double, so 0.1 is stored as "0.1" without
        // losing precision.
        if (v.metaType().id() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return v.toString();
    }
    return v;
}

// The spellings must match those of sqlite_type, because write_table compares the two to decide on
// a note.
const char* kind_name(Kind kind) {
    switch (kind) {
    case Kind::Integer:
        return "INTEGER";
    case Kind::Real:
        return "REAL";
    case Kind::Text:
        return "TEXT";
    }
    return "TEXT";
}

// Reads table `table` of `source`: every column, and for each number column whose name can be
// quoted the driver's text of its values too, when the driver takes CAST (one select, so the
// two stay on the same row). The rows, the columns and their types.
struct ReadTable {
    // Taken from the plain select, so the added CAST columns are not among them.
    QSqlRecord columns;
    std::vector<QVariantList> rows;
    // Empty when the table was read; the import skips the table otherwise.
    QString error;
};

ReadTable read_table(QSqlDatabase& source, const QString& table) {
    ReadTable t;
    QSqlQuery plain(source);
    plain.setForwardOnly(true);
    // This select runs first because its record tells which columns hold numbers. It also remains
    // the fallback, still before its first row, when the select with CAST fails.
    if (!plain.exec("SELECT * FROM [" + table + "]")) {
        t.error = plain.lastError().text();
        return t;
    }
    t.columns = plain.record();
    const int n = t.columns.count();
    // Where in the wider select the text of each column stands, or -1 for none. With 5 columns and
    // numbers at 1 and 3, the texts are at 5 and 6.
    std::vector<int> text_at(static_cast<size_t>(n), -1);
    QStringList casts;
    for (int c = 0; c < n; ++c) {
        const QString name = t.columns.fieldName(c);
        if (!numeric_type(t.columns.field(c).metaType()) || name.contains(']')) continue;
        // The position is taken before the cast is added, so the first one gets n itself.
        text_at[size_t(c)] = n + int(casts.size());
        casts << "CAST([" + name + "] AS TEXT)";
    }
    QSqlQuery both(source);
    both.setForwardOnly(true);
    // The column count is checked as well as the success: a result of another width would make the
    // positions in text_at point at the wrong values.
    const bool texts = !casts.isEmpty() &&
                       both.exec("SELECT *, " + casts.join(", ") + " FROM [" + table + "]") &&
                       both.record().count() == n + casts.size();
    QSqlQuery& q = texts ? both : plain;
    if (texts) plain.finish();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c) {
            const QVariant read = q.value(c);
            if (!numeric_type(t.columns.field(c).metaType())) {
                row << read;
                continue;
            }
            std::optional<QVariant> text;
            // Left unset without a text column, which differs from a text that is NULL: the first
            // makes kept_value trust the read number, the second gives NULL.
            if (texts && text_at[size_t(c)] >= 0) text = q.value(text_at[size_t(c)]);
            row << kept_value(read, text);
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Writes what was read into a new table `name` of `to`; `notes` tells of every number column
// whose values needed another type than the source declares.
bool write_table(const ReadTable& t, QSqlDatabase& to, const QString& table, const QString& name,
                 QStringList* notes, QString* error) {
    const int n = t.columns.count();
    // Stays unset for columns that are not numbers, whose values are bound below just as they were
    // read.
    std::vector<std::optional<Kind>> kinds(static_cast<size_t>(n));
    QStringList defs, marks;
    for (int c = 0; c < n; ++c) {
        const QMetaType type = t.columns.field(c).metaType();
        QString sql_type = sqlite_type(type);
        if (numeric_type(type)) {
            const Kind kind = column_kind(t.rows, c);
            kinds[size_t(c)] = kind;
            if (sql_type != kind_name(kind))
                *notes << QStringLiteral("Table \"%1\", column \"%2\": its values were kept as %3 "
                                         "(the column is declared %4)")
                              .arg(table, t.columns.fieldName(c), kind_name(kind), sql_type);
            sql_type = kind_name(kind);
        }
        defs << sqlite_identifier(t.columns.fieldName(c)) + ' ' + sql_type;
        marks << "?";
    }
    QSqlQuery make(to);
    QSqlQuery insert(to);
    // The table must exist before the insert is prepared, since SQLite looks it up at that point;
    // the && keeps this order and stops after a failed CREATE.
    const bool made =
        make.exec("CREATE TABLE " + sqlite_identifier(name) + " (" + defs.join(", ") + ")") &&
        insert.prepare("INSERT INTO " + sqlite_identifier(name) + " VALUES (" + marks.join(", ") +
                       ")");
    // If CREATE failed, make holds the error; otherwise it is the one from preparing the insert.
    if (!made) {
        *error = (make.lastError().isValid() ? make : insert).lastError().text();
        return false;
    }
    for (const QVariantList& row : t.rows) {
        for (int c = 0; c < n; ++c)
            insert.bindValue(c, kinds[size_t(c)] ? as_kind(row[c], *kinds[size_t(c)]) : row[c]);
        if (!insert.exec()) {
            *error = insert.lastError().text();
            // The table and the rows inserted so far are still there at this point; the caller
            // drops them.
            return false;
        }
    }
    return true;
}

// `base`, or base + "_" + n from 2 on, not yet among `used` (SQLite's names ignore case).
QString free_table_name(const QString& base, const QStringList& used) {
    QString name = base;
    // With "Wind_Speed" taken, a second source table of that new name gets "Wind_Speed_2", then
    // "Wind_Speed_3".
    for (int n = 2; used.contains(name, Qt::CaseInsensitive); ++n)
        name = base + "_" + QString::number(n);
    return name;
}

} // namespace

VnImportOptions& vn_import_options() {
    return app().service<VnImportOptions>();
}

QString odbc_connection_text(const QString& driver, const QString& path,
                             const QString& file_keyword) {
    for (const QChar c : path)
        if (c == ';' || c == '{' || c == '}') return {};
    // Worked on as a copy, because replace changes the string in place. A "}" in the driver's name
    // is doubled, which keeps it inside the braces.
    QString name = driver;
    return "DRIVER={" + name.replace('}', "}}") + "};" + file_keyword + "=" + path;
}

// "Wind Speed" with the suffix "kiv" becomes "Wind_Speedkiv".
QString vn_table_name(const QString& source, const QString& suffix) {
    QString name = source;
    name.replace(' ', '_');
    return name + suffix;
}

// The outcome is read from the result's fields together: connected tells whether the source
// opened, and database_path is filled only after the new file is in place. The folder is joined as
// it stands, so it must end with a separator.
VnImportResult import_vindra_file(const QString& path, const QString& folder,
                                  const VnImportOptions& options) {
    VnImportResult result;
    const QString text = odbc_connection_text(options.driver, path, options.file_keyword);
    if (text.isEmpty()) {
        result.error = "The file name " + path + " holds a character (; { }) ODBC cannot take";
        return result;
    }
    Connection source("QODBC");
    source.db().setDatabaseName(text);
    if (!source.db().open()) {
        result.error = source.db().lastError().text();
        return result;
    }
    result.connected = true;
    result.source_tables = source.db().tables(QSql::Tables);
    // A source without tables returns connected, with neither an error nor a database path, and
    // the caller shows no box for it.
    if (result.source_tables.isEmpty()) return result;

    const QString target = folder + options.database + ".sqlite";
    const QString beside = target + ".new";
    // A side file left by an earlier run would still hold its tables, and creating the same names
    // again would fail.
    QFile::remove(beside);
    {
        // Lives in a block of its own, so that the connection is closed before the file is moved
        // into place.
        Connection out("QSQLITE");
        out.db().setDatabaseName(beside);
        if (!out.db().open()) {
            result.error = out.db().lastError().text();
            return result;
        }
        // One transaction for all tables spares SQLite a commit to disk for each inserted row.
        out.db().transaction();
        for (const QString& table : result.source_tables) {
            const auto skip = [&](const QString& why) {
                result.skipped << table;
                result.notes << QStringLiteral("Table \"%1\" was not copied: %2").arg(table, why);
            };
            // A name holding "]" cannot be quoted for the source, so it is never sent.
            if (table.contains(']')) {
                skip("its name holds \"]\"");
                continue;
            }
            const ReadTable read = read_table(source.db(), table);
            if (!read.error.isEmpty()) {
                skip(read.error);
                continue;
            }
            const QString wanted = vn_table_name(table, options.suffix);
            const QString name = free_table_name(wanted, result.made_tables);
            // Fresh for each table: notes on column types reach the result only if the table was
            // really written.
            QStringList notes;
            QString why;
            if (!write_table(read, out.db(), table, name, &notes, &why)) {
                // Removes a table left partly filled. Its name was not added to made_tables, so a
                // later table may take it.
                QSqlQuery(out.db()).exec("DROP TABLE IF EXISTS " + sqlite_identifier(name));
                skip(why);
                continue;
            }
            if (name != wanted)
                result.notes << QStringLiteral("Table \"%1\" was copied as \"%2\", since \"%3\" "
                                               "was taken by another table")
                                    .arg(table, name, wanted);
            result.notes << notes;
            result.made_tables << name;
        }
        out.db().commit();
    }
    if (!replace_file(beside, target)) {
        QFile::remove(beside);
        result.error = "The database " + target + " cannot be written";
        return result;
    }
    result.database_path = target;
    return result;
}

// Fills the caller's run and returns its address, or null when no database was made or no file was
// chosen. After a failed import run.result still holds the details.
VnImportRun* vn_import_datafile(const VnImportOptions& options, VnImportRun& run) {
    FileRequest request;
    request.extensions = {"MDB", "mdb"};
    request.title = "Import a Vindra Datafile";
    const QString path = choose_file(request);
    if (path.isEmpty()) return nullptr;
    run.result = import_vindra_file(path, QDir::currentPath() + "/", options);
    StatusDisplay& display = app().display();
    if (!run.result.connected) {
        display.message_box("ODBC Connection Failed", "ODBC", MessageIcon::Warning);
        display.message_box(run.result.error.toLocal8Bit(), "ODBC", MessageIcon::None);
        return nullptr;
    }
    // An empty path with an empty error means the file had no tables, which ends quietly.
    if (run.result.database_path.isEmpty()) {
        if (!run.result.error.isEmpty())
            display.message_box(run.result.error.toLocal8Bit(), "ODBC", MessageIcon::Warning);
        return nullptr;
    }
    // Compared with the suffix applied, since made_tables holds the new names; a renamed
    // "measurement_2" does not count.
    for (const QString& table : run.result.made_tables)
        if (table.compare(vn_table_name("measurement", options.suffix), Qt::CaseInsensitive) == 0)
            run.shown_table = table;
    if (!run.result.notes.isEmpty())
        display.message_box(("The Vindra data file was imported into " + run.result.database_path +
                             "\r\r" + run.result.notes.join("\r"))
                                .toLocal8Bit(),
                            "ODBC", MessageIcon::Warning);
    return &run;
}

} // namespace zelk
