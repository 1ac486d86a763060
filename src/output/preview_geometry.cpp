/*
 * Pure calculations for the preview windows, with no widget or stored state: the caller passes in
 * the present zoom, position or page and applies the result itself.
 */
#include "output/preview_geometry.h"

#include <algorithm>

namespace zelk {

double zoom_factor(const QString& scale) {
    const QString s = scale.trimmed();
    if (s == "50%") return 0.5;
    if (s == "200%") return 2;
    if (s == "500%") return 5;
    return 1;
}

QString zoom_step(const QString& scale, bool towards_user) {
    // Text not in the list counts as entry 1, \"100%\", so a step towards the user from it gives
    // \"50%\".
    int at = 1;
    for (int i = 0; i < int(kZoomEntries.size()); ++i)
        if (scale.trimmed() == kZoomEntries[size_t(i)]) at = i;
    at = std::clamp(at + (towards_user ? -1 : 1), 0, int(kZoomEntries.size()) - 1);
    return QString::fromLatin1(kZoomEntries[size_t(at)]);
}

std::optional<QSize> preview_window_size(int screen_height, bool graph_preview) {
    int height = 0;
    if (screen_height < 600)
        height = 400;
    else if (screen_height == 600)
        height = 500;
    else if (screen_height == 720)
        height = 600;
    else if (screen_height == 768)
        height = 650;
    else if (screen_height == 864)
        height = 725;
    else if (screen_height == 1024)
        height = 850;
    else if (screen_height > 1024)
        height = 1000;
    else
        return std::nullopt;
    // The fraction is cut off: a screen 768 high gives a height of 650 and a graph width of 919.
    const int width = graph_preview ? int(1.4142 * height) : height;
    return QSize(width, height);
}

QSize page_area_size(QSizeF page_units, double factor) {
    // One unit is a tenth of a pixel at factor 1, so 8000 units at factor 2 make 1600 pixels.
    const double per_unit = 96.0 / 960.0 * factor;
    return QSize(int(page_units.width() * per_unit), int(page_units.height() * per_unit));
}

QPoint panned_origin(QPoint origin, QPoint from, QPoint to) {
    return origin + (from - to);
}

int page_after(PageButton button, int pageno, int pages) {
    switch (button) {
    case PageButton::First:
        return 1;
    case PageButton::Previous:
        // At the first page the number stays as it is, as Next does at the last.
        return pageno > 1 ? pageno - 1 : pageno;
    case PageButton::Next:
        return pageno < pages ? pageno + 1 : pageno;
    case PageButton::Last:
        return pages;
    }
    // Reached only by a number outside the enum, which a cast from int can produce; the page then
    // stays.
    return pageno;
}

QString page_label(int pageno, int pages) {
    return QString::number(pageno) + " of " + QString::number(pages);
}

QString active_page_label(int pageno, int pages) {
    return QString::number(pageno) + " / " + QString::number(pages);
}

} // namespace zelk
