// The text sources of the shipped tables (data/tables/*.tbl, format in data/README.md) and
// their conversion into DBF files.
#pragma once

#include "platform/dbf/field.h"
#include "platform/dbf/value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zelk::tables {

struct TableSource {
    QByteArray name;   // file name without extension
    QByteArray ships;  // program | system | dbf | hex
    dbf::TableForm form = dbf::TableForm::FoxPro2;
    QList<dbf::FieldDef> fields;
    QList<QList<dbf::Value>> rows;
};

// Parses one source; on failure returns nothing and puts "file:line: reason" in `error`.
std::optional<TableSource> parse_table_source(const QByteArray& text, const QString& file,
                                              QString* error);
std::optional<TableSource> read_table_source(const QString& path, QString* error);

// Writes the table as a DBF file at `path` (replacing it); false with the engine's reason.
bool write_table(const TableSource& source, const QString& path, QString* error);

// Where a table of this `ships` kind lies below the build's program folder.
QString shipped_path(const QString& program_dir, const TableSource& source);

} // namespace zelk::tables
