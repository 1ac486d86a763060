/*
 * Keeps the legend rows in memory with a table beside them, opened among the shared tables under a
 * generated alias. LegendTable::make creates the table and fills both; after that the setters
 * change memory first and then the record of the same number, so the two stay in step by position.
 * Without a table the setters still work on memory alone. LegendColumn holds no rows, only the
 * numbers that say which row each button shows.
 */
#include "views/graph/graph_legend.h"

#include "app/app.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/tables.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "views/graph/graph_geometry.h"
#include "views/number_text.h"
#include "views/statistics.h"
#include "views/view_data.h"

#include <QFile>
#include <QRandomGenerator>

namespace zelk {

namespace {

// The template's fields, for a program folder that lacks the shipped table.
QList<dbf::FieldDef> template_fields() {
    using dbf::FieldType;
    return {{"NAME", FieldType::Character, 40, 0},      {"UNITS", FieldType::Character, 6, 0},
            {"COLOUR", FieldType::Numeric, 8, 0},       {"DECPLACES", FieldType::Numeric, 2, 0},
            {"FIELDNAME", FieldType::Character, 10, 0}, {"DRAW", FieldType::Logical, 1, 0},
            {"MAX", FieldType::Numeric, 20, 6},         {"MIN", FieldType::Numeric, 20, 6}};
}

// Draws names until one is free both as a .dbf file in the folder and as an alias among the shared
// tables. The folder must end with a slash, since the name is joined straight on to it; make sees
// to that.
QByteArray unique_legend_name(const QString& folder) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    Tables* tables = shared_tables();
    for (;;) {
        QByteArray name = "templegend";
        // sizeof counts the closing null of kChars, so one is taken off and the bound is 36.
        for (int i = 0; i < 8; ++i)
            name += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
        if (!QFile::exists(folder + QString::fromLatin1(name) + ".dbf") &&
            !(tables && tables->table(name)))
            return name;
    }
}

} // namespace

QByteArray legend_name(const ViewReading& reading, bool is_dds) {
    if (is_dds) return reading.short_name;
    return reading.short_name + ":" + reading.readingtype;
}

QByteArray legend_colour_field(int row) {
    // From row 16 the numbers run in cycles of 16: row 17 gives 17 % 16 + 1 = 2, and row 32 starts
    // again at 1.
    const int colour = row <= 15 ? row : row % 16 + 1;
    return "graphcol" + QByteArray::number(colour);
}

// Red sits in the lowest byte: 33023 is 255 + 256 x 128, so red 255, green 128, blue 0. Bits above
// the third byte are dropped.
QColor colour_of(qint64 number) {
    return QColor(int(number & 0xff), int((number >> 8) & 0xff), int((number >> 16) & 0xff));
}

LegendTable::~LegendTable() {
    close();
}

bool LegendTable::make(const QString& folder_in, const ViewProperties& view) {
    Tables* tables = shared_tables();
    if (!tables) {
        app().publics.errormessage = "The graph's legend table cannot be made: no tables are open";
        return false;
    }
    QString folder = folder_in;
    if (!folder.endsWith('/')) folder += '/';
    const QByteArray name = unique_legend_name(folder);
    const QString path = folder + QString::fromLatin1(name) + ".dbf";
    bool made = false;
    // The shipped table's structure is taken when it is open; the built-in field list serves when
    // there is none or the copying fails.
    if (dbf::Table* shipped = tables->table("legend")) made = shipped->copy_structure(path);
    if (!made) {
        dbf::Table fresh;
        // Closed here because the shared tables open the same file by its path just below.
        made = fresh.create(path, template_fields(), dbf::TableForm::FoxPro2) && fresh.close();
    }
    if (!made || !tables->open(name, path)) {
        app().publics.errormessage =
            "The graph's legend table cannot be made: " + to_cp1252(tables->error());
        QFile::remove(path);
        return false;
    }
    // No member changes before this point, so a failed make leaves the earlier alias and rows as
    // they were.
    alias_ = name;
    path_ = path;
    rows_.clear();
    dbf::Table& t = *tables->table(name);
    // Records are appended in reading order, so record n matches rows_[n - 1]. set_draw and write
    // rely on this when they go to record n.
    for (int n = 1; n <= view.numberofchannels(); ++n) {
        const ViewReading& r = view.readings[size_t(n - 1)];
        LegendRow row;
        row.name = legend_name(r, view.is_dds);
        // Cut to the width of the UNITS field in template_fields, so the row in memory holds the
        // same text as the table.
        row.units = r.units.trimmed().left(6);
        // Option text that is not a number reads as 0, which colour_of turns into black.
        row.colour = qint64(option_value(legend_colour_field(n).constData()).toDouble());
        row.decplaces = r.decimalplace;
        row.fieldname = r.column;
        rows_.push_back(row);
        t.append_blank();
        t.replace("name", dbf::Value(row.name));
        t.replace("units", dbf::Value(row.units));
        t.replace("colour", dbf::Value(row.colour));
        t.replace("decplaces", dbf::Value(row.decplaces));
        t.replace("fieldname", dbf::Value(row.fieldname));
        t.replace("draw", dbf::Value(false));
    }
    t.flush();
    return true;
}

// Clearing the alias makes a second call do nothing, so the destructor may follow an explicit
// close. The shared tables are asked for only while the application exists. The rows in memory
// stay.
void LegendTable::close() {
    if (alias_.isEmpty()) return;
    if (has_app())
        if (Tables* t = shared_tables()) t->close(alias_);
    alias_.clear();
}

// A row number out of range is ignored. The table is flushed on each call, so the flag is written
// out straight away.
void LegendTable::set_draw(int n, bool draw) {
    if (n < 1 || n > count()) return;
    rows_[size_t(n - 1)].draw = draw;
    if (alias_.isEmpty() || !has_app()) return;
    Tables* tables = shared_tables();
    dbf::Table* t = tables ? tables->table(alias_) : nullptr;
    if (t && t->go(n)) {
        t->replace("draw", dbf::Value(draw));
        t->flush();
    }
}

// Unlike set_draw this does not flush, so a run of calls can end with a single flush().
void LegendTable::set_extremes(int n, double max, double min) {
    if (n < 1 || n > count()) return;
    rows_[size_t(n - 1)].max = max;
    rows_[size_t(n - 1)].min = min;
    write(n, "max", max);
    write(n, "min", min);
}

void LegendTable::flush() {
    if (alias_.isEmpty() || !has_app()) return;
    Tables* tables = shared_tables();
    if (dbf::Table* t = tables ? tables->table(alias_) : nullptr) t->flush();
}

void LegendTable::write(int n, const char* field, double number) {
    if (alias_.isEmpty() || !has_app()) return;
    Tables* tables = shared_tables();
    dbf::Table* t = tables ? tables->table(alias_) : nullptr;
    // A value too wide for the field is left out of the table; the graph keeps its own.
    if (t && t->go(n)) t->replace(field, dbf::Value(number));
}

// In the graph layout with its 7 places, 5 rows give 5 buttons and no arrows; 10 rows give 7
// buttons and the arrows.
void LegendColumn::make(int rows, int viewtype) {
    rows_ = rows;
    places_ = legend_places(viewtype);
    first_ = 1;
    numberofbuttons_ = std::min(rows, places_);
    hasarrows_ = rows >= places_;
}

void LegendColumn::rebuild(int rows, int viewtype) {
    make(rows, viewtype);
}

bool LegendColumn::arrow(const QByteArray& direction) {
    if (!hasarrows_) return false;
    if (direction == "UP") {
        if (first_ <= 1) return false;
        --first_;
        return true;
    }
    if (direction == "DOWN") {
        // Stops once the last place shows the last row: with 10 rows and 7 places first_ goes no
        // further than 4, as 4 + 7 - 1 = 10.
        if (channel(places_) >= rows_) return false;
        ++first_;
        return true;
    }
    return false;
}

// Only the number is trimmed, so empty units leave a blank at the end, which GraphButton::Refresh
// takes off.
QString legend_value_line(double value, int decplaces, const QByteArray& units) {
    if (is_no_data(value)) return QStringLiteral("No Data");
    return QString::fromLatin1(fixed_number_text(value, 10, decplaces)).trimmed() +
           from_cp1252(" " + units);
}

} // namespace zelk
