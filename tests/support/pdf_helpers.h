// Reading back printed PDFs through poppler's tools, and looking for colours in the pictures.
#pragma once

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>

#include <cstdlib>

namespace zelk::test {

// The text of a PDF, laid out as its pages show it.
inline QString pdf_text(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page `page` of a PDF as a picture at `dpi`, written as `stem`.png.
inline QImage render_pdf_page(const QString& path, int page, int dpi, const QString& stem) {
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                         QString::number(page), "-singlefile", path, stem});
    p.waitForFinished(60000);
    return QImage(stem + ".png");
}

// Whether the picture holds a pixel within `tolerance` (summed over red, green, blue) of
// `colour`.
inline bool image_has_colour(const QImage& image, QColor colour, int tolerance) {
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

} // namespace zelk::test
