// The values and statistics layouts as report listeners. A values report runs over the view's
// copy (every row, or the rows whose Sample lies in a range), a page after page of Samples, Date
// Time and up to five channel columns under their titles and units; a statistics report over
// the view's statistics table, its 23 statistics down the left. Rows are read a block at a time
// as pages are painted, so a report of any length costs only the pages looked at.
#pragma once

#include "output/report_furniture.h"
#include "views/view_rows.h"

#include <QFont>
#include <QPaintDevice>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace zelk {

struct SampleSpan {
    qint64 first = 0, last = 0; // both included
};

// Where the columns of a table report stand across the body.
struct ColumnPlaces {
    std::vector<double> left, width; // one per column, the fixed ones first
};

class TableReport : public ReportListener {
  public:
    TableReport(ReportLayout layout, ReportHeader header, std::vector<ReportColumn> columns);
    QSizeF page_size() const override { return furniture_.paper(); }
    int page_count() override;
    void output_page(QPainter& painter, int page) override;

    ReportLayout layout() const { return layout_; }
    const std::vector<ReportColumn>& columns() const { return columns_; }
    virtual qint64 row_count() const = 0;
    // Rows on page n (1-based page), from its first row (0-based).
    qint64 first_row_of(int page) const;
    qint64 rows_on(int page) const;

  protected:
    // The fixed columns before the channels, with their headings and the width they need.
    struct Fixed {
        QString heading;
        double width;
        bool right;
    };
    virtual std::vector<Fixed> fixed_columns() const = 0;
    // The texts of row r (0-based): the fixed columns, then one per channel.
    virtual std::vector<QString> row_texts(qint64 row) = 0;
    void lay_out();

  private:
    double column_heading_height() const;
    void paint_column_headings(QPainter& painter, double top) const;

    ReportLayout layout_;
    ReportFurniture furniture_;
    std::vector<ReportColumn> columns_;
    ColumnPlaces places_;
    std::vector<Fixed> fixed_;
    double row_height_ = 0;
    qint64 first_page_rows_ = 1, page_rows_ = 1;
    bool laid_out_ = false;
};

class ValuesReport final : public TableReport {
  public:
    // Over the table at `path`; with `span` only the rows whose Sample lies in it. Nothing, with
    // the reason, when the table cannot be read or lacks a column.
    static std::unique_ptr<ValuesReport> make(ReportLayout layout, ReportHeader header,
                                              std::vector<ReportColumn> columns,
                                              const QString& path, std::optional<SampleSpan> span,
                                              QString* why);
    qint64 row_count() const override;

  private:
    using TableReport::TableReport;
    std::vector<Fixed> fixed_columns() const override;
    std::vector<QString> row_texts(qint64 row) override;

    ViewRows rows_;
    std::optional<std::vector<qint64>> picked_; // 1-based rows of the span; none: every row
    qint64 count_ = 0;
};

class StatsReport final : public TableReport {
  public:
    // The statistics table at `path`: its column `Type` names the rows.
    static std::unique_ptr<StatsReport> make(ReportLayout layout, ReportHeader header,
                                             std::vector<ReportColumn> columns, const QString& path,
                                             QString* why);
    qint64 row_count() const override { return qint64(labels_.size()); }

  private:
    using TableReport::TableReport;
    std::vector<Fixed> fixed_columns() const override;
    std::vector<QString> row_texts(qint64 row) override;

    std::vector<QString> labels_;
    std::vector<std::vector<QString>> cells_; // per row, per channel
};

// A value of a report cell: blank for an empty field, "No Data" for the no-data value, else
// the value with the channel's decimals.
QString report_value_text(double value, int decimals);

// A column heading in at most `lines` lines of `width` in `font`: broken between words and
// after the ":" before the reading kind, and inside a word wider than the column; a heading
// that needs more lines ends in an ellipsis. Every line fits the width.
// `device`: the one the lines are drawn on (a printer measures text its own way).
QStringList heading_lines(const QString& heading, const QFont& font, double width, int lines,
                          QPaintDevice* device = nullptr);

} // namespace zelk
