// A dataset view to print, as the toolbar's print button finds it: the view's copy open, its
// graph's legend table made (with the readings the test draws), its statistics table written,
// and the report publics and the Print window's eight arguments filled from its properties.
// Readers of the PDFs: pdftotext for the words, pdftoppm for pictures of the pages.
#pragma once

#include "app/options_model.h"
#include "app/publics.h"
#include "pdf_helpers.h"
#include "platform/cp1252.h"
#include "view_fixture.h"
#include "views/graph/graph_view.h"
#include "views/statistics_table.h"
#include "views/view_data.h"
#include "views/view_report.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace zelk::test {

// Seven channels as points; two share the beginning of their names, so that choosing by title
// must be exact.
inline const std::vector<FixtureChannel> kPrintChannels = {
    {1, 1, "Temp",
     "\xB0"
     "C",
     1, 3},
    {2, 1, "Temp 2",
     "\xB0"
     "C",
     1, 3},
    {3, 1, "Humidity", "%RH", 0, 10},
    {4, 1, "Level", "mm", 2, 30},
    {5, 1, "Flow", "L/s", 2, 30},
    {6, 1, "Pressure", "kPa", 1, 30},
    {7, 1, "Wind", "m/s", 1, 30},
};

inline double print_value(qint64 s, int k) {
    switch (k) {
    case 0:
        return 15.0 + double(s % 40) * 0.25;
    case 1:
        return 25.0 - double(s % 30) * 0.2;
    case 2:
        return s == 7 ? kNoDataValue : 40.0 + double(s % 50);
    default:
        return 100.0 * k + double(s % 13);
    }
}

class PrintTest : public ViewTest {
  protected:
    PrintTest() {
        set_option("reporttxt1", QByteArray("North Catchment Monitoring"));
        set_option("reporttxt2", QByteArray("Quarterly field report"));
        set_option("reporttxt3", QByteArray("Station 14"));
        set_option("useid4l3", false);
    }

    void make_print_dataset(qint64 samples = 300, int period = 600) {
        make_dataset("Print Logger", kPrintChannels,
                     fixture_rows(1, samples, 7, print_value, period), period);
    }

    // Opens view 1 in `layout` with its graph and statistics, then fills the report publics.
    void open_view(int layout = 7) {
        view_ = DatasetView::open(1, layout);
        ASSERT_NE(view_, nullptr) << s().publics().errormessage.data();
        graph_ = std::make_unique<GraphView>(*view_);
        graph_->setup(QSize(794, 400));
        ASSERT_TRUE(graph_->makelegend()) << s().publics().errormessage.data();
        graph_->set_exists();
        stats_ = std::make_unique<ViewStatistics>(*view_);
        stats_->update();
        refresh();
    }
    // Legend row n drawn (and the graph's scale worked out again, as the print button reads it).
    void draw(int n) {
        graph_->pushed(n);
        refresh();
    }
    void mark_block(qint64 first_row, qint64 last_row) {
        view_->set_block_rows(first_row, last_row);
        stats_->update();
        refresh();
    }
    // What the print button does before it opens the window.
    void refresh() {
        QObject o;
        o.setProperty("tag", QByteArray(kViewFormTag));
        const QVariantMap m = view_property_map(view_->props());
        for (auto it = m.begin(); it != m.end(); ++it)
            o.setProperty(it.key().toLatin1().constData(), it.value());
        const ViewReportInfo info = read_view_report(&o);
        fill_report_arrays(info, s().publics());
        args_ = print_window_args(info);
    }
    const QVariantList& args() const { return args_; }

    QString out(const QString& name) const { return root_.path() + "/" + name; }

    // The text of a PDF, laid out as its pages show it.
    static QString pdf_text(const QString& path) { return test::pdf_text(path); }
    static QString pdf_info(const QString& path) {
        QProcess p;
        p.start("pdfinfo", {path});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static int pdf_pages(const QString& path) {
        const QString info = pdf_info(path);
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    // Page `page` as a picture at `dpi`; also kept in $ZELK7_SHOTS_DIR under `shot` when set.
    static QImage pdf_page(const QString& path, int page, int dpi, const QString& shot = {}) {
        const QImage image =
            render_pdf_page(path, page, dpi, path + ".page" + QString::number(page));
        const QString dir = qEnvironmentVariable("ZELK7_SHOTS_DIR");
        if (!shot.isEmpty() && !dir.isEmpty() && !image.isNull()) {
            QDir().mkpath(dir);
            image.save(dir + "/" + shot + ".png");
            QFile::remove(dir + "/" + shot + ".pdf");
            QFile::copy(path, dir + "/" + shot + ".pdf");
        }
        return image;
    }
    // Whether the picture holds a pixel near `colour`.
    static bool has_colour(const QImage& image, QColor colour, int tolerance = 40) {
        return image_has_colour(image, colour, tolerance);
    }

    std::unique_ptr<DatasetView> view_;
    std::unique_ptr<GraphView> graph_;
    std::unique_ptr<ViewStatistics> stats_;
    QVariantList args_;
};

} // namespace zelk::test
