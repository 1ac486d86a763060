// The graph's legend: the per-view legend table that says which readings are drawn and in which
// colour (the graph printout reads its `draw` flags by row number), and the state of the column
// of legend buttons that shows it a few rows at a time.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

namespace zelk {

struct ViewProperties;
struct ViewReading;

struct LegendRow {
    QByteArray name;  // "T1:PNT"; a derived dataset's short name alone
    QByteArray units; // as the table holds it (6 characters at most)
    qint64 colour = 0;
    int decplaces = 0;
    QByteArray fieldname; // the reading's converted column in the copy
    bool draw = false;
    double max = 0, min = 0;
};

// The legend text of a reading.
QByteArray legend_name(const ViewReading& reading, bool is_dds);
// Row n (1-based) takes graphcol1 .. graphcol15 of the options, and from 16 on graphcol number
// (n mod 16) + 1: row 16 graphcol1, row 31 graphcol16.
QByteArray legend_colour_field(int row);
// A stored colour number, red + 256 x green + 65536 x blue.
QColor colour_of(qint64 number);

class LegendTable {
  public:
    LegendTable() = default;
    ~LegendTable();
    LegendTable(const LegendTable&) = delete;
    LegendTable& operator=(const LegendTable&) = delete;

    // Creates "templegend" + eight characters in `folder` with the structure of the shared
    // template `legend`, opens it under its own name and appends one row per reading of the
    // view, none drawn. False, with errormessage set, when the table cannot be made.
    bool make(const QString& folder, const ViewProperties& view);
    // Rows made without a table (tests, benchmarks).
    void assign(std::vector<LegendRow> rows) { rows_ = std::move(rows); }
    // Closes the table; its files stay for the view to delete.
    void close();

    QByteArray alias() const { return alias_; }
    QString path() const { return path_; }
    int count() const { return int(rows_.size()); }
    // Rows are 1 .. count().
    const LegendRow& row(int n) const { return rows_[size_t(n - 1)]; }
    const std::vector<LegendRow>& rows() const { return rows_; }

    // Written through to the table, so the printout sees them at once.
    void set_draw(int n, bool draw);
    void set_extremes(int n, double max, double min);
    void flush();

  private:
    void write(int n, const char* field, double number);

    QByteArray alias_;
    QString path_;
    std::vector<LegendRow> rows_;
};

// The column of legend buttons: how many stand on the panel, whether the arrow pair is there,
// and which row the first button shows.
class LegendColumn {
  public:
    // makelegend's second half: buttons for the rows, the arrows once the rows reach the places.
    void make(int rows, int viewtype);
    // resizelegend: the column anew for the present layout, from row 1.
    void rebuild(int rows, int viewtype);
    // "UP" or "DOWN": one row; false (nothing moves) at either end or without arrows.
    bool arrow(const QByteArray& direction);

    int places() const { return places_; }
    int numberofbuttons() const { return numberofbuttons_; }
    bool hasarrows() const { return hasarrows_; }
    // The legend row that button k (1-based) shows.
    int channel(int k) const { return first_ + k - 1; }

  private:
    int rows_ = 0;
    int places_ = 7;
    int numberofbuttons_ = 0;
    bool hasarrows_ = false;
    int first_ = 1;
};

// The value line of a button: "No Data" for the no-data value (or a blank), else the value with
// `decplaces` decimals in a field of 10 characters, trimmed, and the units after one blank.
QString legend_value_line(double value, int decplaces, const QByteArray& units);

} // namespace zelk
