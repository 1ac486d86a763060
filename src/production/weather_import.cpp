#include "production/weather_import.h"

#include "app/app.h"
#include "app/status_display.h"
#include "datasets/dataset_hooks.h"
#include "platform/files/file_replace.h"

#include <QDir>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace zelk {

namespace {

QString sqlite_identifier(const QString& name) {
    QString quoted = name;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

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
    explicit Connection(const QString& driver)
        : name_("vn_import_" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        db_ = QSqlDatabase::addDatabase(driver, name_);
    }
    ~Connection() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase& db() { return db_; }

  private:
    QString name_;
    QSqlDatabase db_;
};

// Copies the rows of `select` into a new table `name` of `to`.
bool copy_table(QSqlQuery& select, QSqlDatabase& to, const QString& name) {
    const QSqlRecord columns = select.record();
    QStringList defs, marks;
    for (int c = 0; c < columns.count(); ++c) {
        defs << sqlite_identifier(columns.fieldName(c)) + ' ' +
                    sqlite_type(columns.field(c).metaType());
        marks << "?";
    }
    QSqlQuery make(to);
    if (!make.exec("CREATE TABLE " + sqlite_identifier(name) + " (" + defs.join(", ") + ")"))
        return false;
    QSqlQuery insert(to);
    if (!insert.prepare("INSERT INTO " + sqlite_identifier(name) + " VALUES (" + marks.join(", ") +
                        ")"))
        return false;
    while (select.next()) {
        for (int c = 0; c < columns.count(); ++c)
            insert.bindValue(c, select.value(c));
        if (!insert.exec()) return false;
    }
    return true;
}

} // namespace

VnImportOptions& vn_import_options() {
    return app().service<VnImportOptions>();
}

QString odbc_connection_text(const QString& driver, const QString& path,
                             const QString& file_keyword) {
    for (const QChar c : path)
        if (c == ';' || c == '{' || c == '}') return {};
    QString name = driver;
    return "DRIVER={" + name.replace('}', "}}") + "};" + file_keyword + "=" + path;
}

QString vn_table_name(const QString& source, const QString& suffix) {
    QString name = source;
    name.replace(' ', '_');
    return name + suffix;
}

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
    if (result.source_tables.isEmpty()) return result;

    const QString target = folder + options.database + ".sqlite";
    const QString beside = target + ".new";
    QFile::remove(beside);
    {
        Connection out("QSQLITE");
        out.db().setDatabaseName(beside);
        if (!out.db().open()) {
            result.error = out.db().lastError().text();
            return result;
        }
        out.db().transaction();
        for (const QString& table : result.source_tables) {
            QSqlQuery select(source.db());
            select.setForwardOnly(true);
            const QString name = vn_table_name(table, options.suffix);
            if (table.contains(']') || !select.exec("SELECT * FROM [" + table + "]") ||
                !copy_table(select, out.db(), name)) {
                result.skipped << table;
                continue;
            }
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
    if (run.result.database_path.isEmpty()) {
        if (!run.result.error.isEmpty())
            display.message_box(run.result.error.toLocal8Bit(), "ODBC", MessageIcon::Warning);
        return nullptr;
    }
    for (const QString& table : run.result.made_tables)
        if (table.compare(vn_table_name("measurement", options.suffix), Qt::CaseInsensitive) == 0)
            run.shown_table = table;
    return &run;
}

} // namespace zelk
