// The report layouts of the production stations (bulkwater, bulkhumidity, factorytestreport):
// a title and the printing date, then one line per record of the station table under the
// column headings, on A4 portrait pages.
#pragma once

#include "output/report_pages.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace zelk {

namespace dbf {
class Table;
}

struct StationReportColumn {
    QString heading;
    QByteArray field;
    double width; // 1/960 inch
};

class StationReport final : public ReportListener {
  public:
    // The records of `table` for which `keep` holds (every visible one when unset).
    StationReport(QString title, dbf::Table& table, QList<StationReportColumn> columns,
                  const std::function<bool(const dbf::Table&)>& keep = {});

    int page_count() override;
    QSizeF page_size() const override;
    void output_page(QPainter& painter, int page) override;

    qsizetype rows() const { return rows_.size(); }
    const QList<QList<QString>>& texts() const { return rows_; }

  private:
    QString title_, printed_;
    QList<StationReportColumn> columns_;
    QList<QList<QString>> rows_;
};

// The three layouts over their tables.
StationReport bulkwater_report(dbf::Table& bulkwater);
StationReport bulkhumidity_report(dbf::Table& bulkhumidity);
// With `failed_only`, only the rows whose pass is false.
StationReport factorytest_report(dbf::Table& factorytest, bool failed_only);

} // namespace zelk
