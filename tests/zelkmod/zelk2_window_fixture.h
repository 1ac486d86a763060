// The second viewer's windows over a started viewer: its openers and the graph print dialog
// registered, the current printer writing a PDF, and the datasets the screenshots show.
#pragma once

#include "app/openers.h"
#include "output/output_openers_ui.h"
#include "output/printing_ui.h"
#include "pdf_helpers.h"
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

    static QString pdf_text(const QString& path) { return test::pdf_text(path); }
    static QImage pdf_page(const QString& path, const QString& shot = {}) {
        const QImage image = render_pdf_page(path, 1, 60, path + ".page");
        const QString dir = qEnvironmentVariable("ZELK7_SHOTS_DIR");
        if (!shot.isEmpty() && !dir.isEmpty() && !image.isNull())
            image.save(dir + "/" + shot + ".png");
        return image;
    }
    static bool has_colour(const QImage& image, QColor colour, int tolerance = 60) {
        return image_has_colour(image, colour, tolerance);
    }

    qint64 add_river_logger() { return add_dataset(river_logger()); }
    qint64 add_bridge() { return add_dataset(bridge_location()); }
};

} // namespace zelk::test
