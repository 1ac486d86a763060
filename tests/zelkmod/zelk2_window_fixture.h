// The second viewer's windows over a started viewer: its openers and the graph print dialog
// registered, the current printer writing a PDF, and the datasets the screenshots show.
#pragma once

#include "app/openers.h"
#include "output/output_openers_ui.h"
#include "output/printing_ui.h"
#include "shots.h"
#include "zelk2_fixture.h"
#include "zelkmod/zelkmod_openers_ui.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

namespace zelk::test {

class Zelk2WindowTest : public Zelk2Test {
  protected:
    Zelk2WindowTest() {
        register_zelkmod_openers(openers());
        register_output_openers(openers());
        current_printer().setOutputFormat(QPrinter::PdfFormat);
        current_printer().setOutputFileName(out("printed.pdf"));
    }
    ~Zelk2WindowTest() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        current_printer().setOutputFileName({});
    }

    QString out(const QString& name) const { return root_.path() + "/" + name; }

    template <class W> static W* top_level() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w)) return found;
        return nullptr;
    }
    // Runs `act` on the first visible window of kind W once the code under test waits in it.
    template <class W> static void when_shown(std::function<void(W&)> act) {
        QTimer::singleShot(0, [act] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) {
                    act(*found);
                    return;
                }
            ADD_FAILURE() << "no window showed";
        });
    }

    static QString pdf_text(const QString& path) {
        QProcess p;
        p.start("pdftotext", {"-layout", path, "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static QImage pdf_page(const QString& path, const QString& shot = {}) {
        QProcess p;
        p.start("pdftoppm", {"-png", "-r", "60", "-singlefile", path, path + ".page"});
        p.waitForFinished(60000);
        QImage image(path + ".page.png");
        const QString dir = qEnvironmentVariable("ZELK7_SHOTS_DIR");
        if (!shot.isEmpty() && !dir.isEmpty() && !image.isNull())
            image.save(dir + "/" + shot + ".png");
        return image;
    }
    static bool has_colour(const QImage& image, QColor colour, int tolerance = 60) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <=
                    tolerance)
                    return true;
            }
        return false;
    }

    qint64 add_river_logger() { return add_dataset(river_logger()); }
    qint64 add_bridge() { return add_dataset(bridge_location()); }
};

} // namespace zelk::test
