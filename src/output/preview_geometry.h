// The preview windows' arithmetic: their size by the screen height, the zoom list and the
// wheel's steps through it, the page area at a zoom, dragging the page, and page navigation.
#pragma once

#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace zelk {

// The zoom list, in order.
inline constexpr std::array<const char*, 4> kZoomEntries = {"50%", "100%", "200%", "500%"};
// 0.5, 1, 2 or 5; 1 for any other text.
double zoom_factor(const QString& scale);
// The wheel: towards the user one entry down (50% stays), away from the user one up (500%
// stays).
QString zoom_step(const QString& scale, bool towards_user);

// The window's height and width by the screen's height: below 600 400, 600 500, 720 600, 768
// 650, 864 725, 1024 850, above 1024 1000; the graph preview 1.4142 times as wide as high, the
// report preview square. Other heights (601 to 1023 unlisted) keep the designed size: nothing.
std::optional<QSize> preview_window_size(int screen_height, bool graph_preview);

// The page area: the whole part of (page size in inches x 96 x factor) each way; the page size
// is in 1/960 inch.
QSize page_area_size(QSizeF page_units, double factor);

// Dragging from `from` to `to` moves the view's top-left corner by from - to, so the page
// follows the mouse.
QPoint panned_origin(QPoint origin, QPoint from, QPoint to);

enum class PageButton { First, Previous, Next, Last };
// The new page of a button, with t pages in all.
int page_after(PageButton button, int pageno, int pages);
// "n of t", as the buttons leave it.
QString page_label(int pageno, int pages);
// "n / t", as activating the window leaves it.
QString active_page_label(int pageno, int pages);

} // namespace zelk
