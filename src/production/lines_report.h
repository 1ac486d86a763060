// The report layouts of the technician tools that print lines of text (hexdump, vns,
// vnmaster): a title, optional heading lines (split at line feeds), then the lines in a fixed-pitch font, as many
// to a page as fit, and "Page n of m" at the foot. A4 portrait.
#pragma once

#include "output/report_pages.h"

#include <QByteArrayList>
#include <QString>

namespace zelk {

class LinesReport final : public ReportListener {
  public:
    // Lines are cp1252.
    LinesReport(QString title, QString heading, QByteArrayList lines);
    int page_count() override;
    QSizeF page_size() const override;
    void output_page(QPainter& painter, int page) override;
    int lines_per_page() const;
    const QByteArrayList& lines() const { return lines_; }

  private:
    QString title_, heading_;
    QByteArrayList lines_;
};

} // namespace zelk
