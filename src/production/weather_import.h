// "Import a Vindra Datafile": a Vindra data file (an Access database) read through ODBC (Qt's
// ODBC driver over unixODBC; Debian's MDB Tools driver serves ".mdb" files) and every table of
// it copied into a new database in the current folder, the table names with their blanks
// turned to "_" (and a suffix for the import window's variant), the column names at full
// length. The new database is an SQLite file, which holds names of any length.
//
// Every value is kept in a column type that holds it: a number column is read with the
// driver's text of each value beside it (where the driver takes CAST), and the new column is
// INTEGER, REAL or TEXT by the values it receives. Two source names that give one new name
// keep both tables, the second under the name with "_2" (and so on).
//
// Outside names never become SQL: a source table is read by its name quoted as an identifier
// in brackets (a name holding "]" cannot be quoted so and is passed over), and the new tables
// and columns are quoted in double quotes, inner ones doubled. The file's path goes into the
// connection text only when it holds no ";", "{" or "}", so it cannot add attributes.
#pragma once

#include <QString>
#include <QStringList>

namespace zelk {

struct VnImportOptions {
    QString driver = "MDBTools"; // the ODBC driver's registered name (or its library's path)
    // The driver's keyword of the database file: MDB Tools reads "Database" where the Windows
    // Access driver reads "DBQ".
    QString file_keyword = "Database";
    QString database = "new_vn_file";
    QString suffix; // after each new table's name ("kiv" in the import window)
};
// The driver of the utilities' import (a test registers its own).
VnImportOptions& vn_import_options();

// "DRIVER={driver};DBQ=path" (the keyword as given); empty for a path holding ";", "{" or "}",
// which would end the value or begin another attribute (drivers do not all take a braced
// value).
QString odbc_connection_text(const QString& driver, const QString& path,
                             const QString& file_keyword = "DBQ");
// The new table's name: blanks to "_", then the suffix.
QString vn_table_name(const QString& source, const QString& suffix);

struct VnImportResult {
    bool connected = false;
    QString error;             // the connection's or the database's failure
    QString database_path;     // the new database; empty when none was made
    QStringList source_tables; // the data file's table list
    QStringList made_tables;   // the new tables, in the list's order
    QStringList skipped;       // source tables that could not be read or quoted
    // For the closing message: every table skipped and why, every table that took another
    // name than its own (two source names giving one), every number column whose values
    // needed another type than the source declares.
    QStringList notes;
};

// Runs the import of the file at `path` into `folder` + options.database + ".sqlite" (an
// earlier one replaced once the new one is complete). Nothing is made when the connection
// fails or the file has no table.
VnImportResult import_vindra_file(const QString& path, const QString& folder,
                                  const VnImportOptions& options);

// The button's run: the file dialog ("MDB"), the import into the current folder, and on a
// failed connection the box "ODBC Connection Failed" (title "ODBC") and then the error
// information; after an import with notes, a closing box (title "ODBC") listing them. The result
// when the database was made; nothing otherwise.
struct VnImportRun {
    VnImportResult result;
    QString shown_table; // the table to browse: `measurement` (any letter case); empty: none
};
VnImportRun* vn_import_datafile(const VnImportOptions& options, VnImportRun& run);

} // namespace zelk
