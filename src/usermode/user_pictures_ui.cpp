/*
 * Supplies button icons: a picture file from the icons folder when there is one, otherwise a
 * drawing made on the spot. user_picture looks for the file first and, failing that, passes a
 * painter on a transparent 32 by 32 pixmap to draw, which picks the shapes by name. The helpers
 * leave their pen and brush set on the painter, so a step that follows one has to choose its own
 * again.
 */
#include "usermode/user_pictures_ui.h"

#include "app/app.h"
#include "app/publics.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>

namespace zelk {

namespace {

constexpr int kSize = 32;

const QColor kLine(45, 45, 60);
const QColor kSheet(252, 252, 246);
const QColor kSea(35, 100, 185);
const QColor kLeaf(30, 140, 70);
const QColor kBrick(185, 55, 40);
const QColor kSun(240, 180, 40);

// A sheet of paper with a folded corner inside `r`.
void sheet(QPainter& p, const QRectF& r) {
    // The cut corner takes a quarter of the width: on a sheet 20 wide from x = 6 the top edge ends
    // at x = 21 and the right edge begins 5 lower.
    const double fold = r.width() / 4;
    const QPolygonF outline({r.topLeft(),
                             {r.right() - fold, r.top()},
                             {r.right(), r.top() + fold},
                             r.bottomRight(),
                             r.bottomLeft()});
    p.setPen(QPen(kLine, 1.5));
    p.setBrush(kSheet);
    p.drawPolygon(outline);
}

// A thick arrow pointing down from `top` to `tip`.
void down_arrow(QPainter& p, QPointF top, QPointF tip, const QColor& colour) {
    p.setPen(QPen(colour, 3.5, Qt::SolidLine, Qt::RoundCap));
    // The shaft stops 5 above the tip while the head reaches 7 above it, so the shaft's round end
    // stays hidden inside the head.
    p.drawLine(top, tip - QPointF(0, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip, tip + QPointF(-6, -7), tip + QPointF(6, -7)}));
}

void polyline(QPainter& p, std::initializer_list<QPointF> points, const QColor& colour) {
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(points));
}

// The name must match exactly, case included; one that fits no branch draws nothing. The
// coordinates are written for a 32 by 32 square and do not follow kSize.
void draw(QPainter& p, const QByteArray& name) {
    p.setRenderHint(QPainter::Antialiasing);
    if (name == "download") {
        sheet(p, {6, 4, 20, 25});
        down_arrow(p, {16, 7}, {16, 25}, kLeaf);
    } else if (name == "open") {
        p.setPen(QPen(kLine, 1.5));
        p.setBrush(kSun);
        p.drawPolygon(QPolygonF({{3, 9}, {12, 9}, {15, 12}, {29, 12}, {29, 27}, {3, 27}}));
    } else if (name == "display") {
        p.setPen(QPen(kLine, 1.5));
        p.setBrush(kSea);
        p.drawRoundedRect(QRectF(3, 5, 26, 18), 2, 2);
        p.drawLine(QPointF(16, 23), QPointF(16, 27));
        p.drawLine(QPointF(10, 27), QPointF(22, 27));
        polyline(p, {{6, 18}, {11, 12}, {16, 16}, {21, 9}, {26, 13}}, Qt::white);
    } else if (name == "trend") {
        polyline(p, {{4, 26}, {10, 18}, {16, 21}, {22, 11}, {28, 6}}, kBrick);
        polyline(p, {{4, 4}, {4, 28}, {28, 28}}, kLine);
    } else if (name == "report") {
        sheet(p, {6, 3, 20, 26});
        for (int y = 10; y <= 23; y += 4)
            polyline(p, {{10, double(y)}, {22, double(y)}}, kLine);
    } else if (name == "values") {
        p.setPen(QPen(kLine, 1.5));
        p.setBrush(kSheet);
        p.drawRect(QRectF(4, 5, 24, 22));
        // Row lines fall at y = 11, 17 and 23; the loop ends before 27, the table's lower edge.
        for (int y = 11; y < 27; y += 6)
            p.drawLine(QPointF(4, y), QPointF(28, y));
        p.drawLine(QPointF(13, 5), QPointF(13, 27));
    } else if (name == "statistics") {
        p.setPen(Qt::NoPen);
        const std::pair<double, QColor> bars[] = {{14, kSea}, {8, kLeaf}, {18, kBrick}};
        double x = 5;
        // The bars stand on y = 27, so a height of 14 starts at y = 13. Each is 6 wide and the
        // step is 8, which leaves a gap of 2.
        for (const auto& [h, colour] : bars) {
            p.setBrush(colour);
            p.drawRect(QRectF(x, 27 - h, 6, h));
            x += 8;
        }
    } else if (name == "graph") {
        p.setPen(QPen(kLine, 1.5));
        p.setBrush(kSheet);
        p.drawRect(QRectF(3, 4, 26, 24));
        QPainterPath wave;
        wave.moveTo(5, 18);
        wave.cubicTo(10, 4, 15, 4, 17, 16);
        wave.cubicTo(19, 26, 24, 26, 27, 12);
        p.setPen(QPen(kSea, 2.5));
        // drawPath fills as well as strokes, so the frame's sheet brush has to go or it would fill
        // the curve.
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    } else if (name == "export") {
        sheet(p, {4, 3, 20, 26});
        p.setPen(QPen(kLeaf, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 11), QPointF(18, 22));
        p.drawLine(QPointF(18, 11), QPointF(9, 22));
        polyline(p, {{22, 16}, {29, 16}}, kSea);
    } else if (name == "close") {
        p.setPen(QPen(kLine, 1.5));
        p.setBrush(kBrick);
        p.drawRect(QRectF(8, 3, 16, 26));
        p.setBrush(kSun);
        p.drawEllipse(QRectF(19, 15, 3, 3));
    } else if (name == "start") {
        p.setPen(Qt::NoPen);
        p.setBrush(kLeaf);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{12, 9}, {23, 16}, {12, 23}}));
    } else if (name == "calculate") {
        p.setPen(QPen(kLine, 1.5));
        p.setBrush(kSheet);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        polyline(p, {{16, 16}, {16, 7}}, kLine);
        polyline(p, {{16, 16}, {23, 19}}, kBrick);
    }
}

} // namespace

QIcon user_picture(const char* name) {
    // An empty name would otherwise look for a file called just ".png".
    if (!name || !*name) return {};
    // The folder name is joined on directly, so folder_exe has to end with a separator.
    const QString folder = app().publics.folder_exe + "icons/";
    // The order decides: with both files present the .png is used.
    for (const char* extension : {".png", ".bmp"}) {
        const QString file = folder + QString::fromLatin1(name) + extension;
        if (QFileInfo::exists(file)) return QIcon(file);
    }
    QPixmap pixmap(kSize, kSize);
    // A new pixmap starts with undefined contents, and the drawings leave much of it uncovered.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, QByteArray(name));
    // Painting is finished before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace zelk
