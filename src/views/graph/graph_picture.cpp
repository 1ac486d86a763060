/*
 * Paints a prepared GraphPicture: the box with its ticks, then the labels, then the traces clipped
 * to the box. paint_graph does the whole, while paint_box and paint_traces also stand alone. Each
 * of the three saves and restores the painter, so no pen, font or clip reaches the caller's later
 * drawing.
 */
#include "views/graph/graph_picture.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace zelk {

namespace {

QFont sized(const QFont& base, int points) {
    QFont f(base);
    f.setPointSize(points);
    return f;
}

void paint_labels(QPainter& painter, const std::array<QRect, 11>& rects,
                  const std::array<QString, 11>& texts, const QFont& font) {
    painter.setFont(font);
    for (size_t k = 0; k < 11; ++k)
        painter.drawText(rects[k], Qt::AlignCenter | Qt::TextSingleLine, texts[k]);
}

} // namespace

void paint_box(QPainter& painter, const GraphPicture& picture) {
    const GraphGeometry& g = picture.geometry;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor back = picture.white ? Qt::white : Qt::black;
    const QColor ink = picture.white ? Qt::black : Qt::white;
    painter.fillRect(g.box(), back);
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever scale the painter has.
    painter.setPen(QPen(QColor(128, 128, 128), 0));
    // drawRect with a pen covers one pixel more each way than its rectangle, so it is shrunk by
    // one to keep the frame on the filled area.
    painter.drawRect(g.box().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::FlatCap));
    for (const QLine& tick : g.value_ticks)
        painter.drawLine(tick);
    for (const QLine& tick : g.time_ticks)
        painter.drawLine(tick);
    painter.restore();
}

void paint_traces(QPainter& painter, const GraphPicture& picture) {
    painter.save();
    // Intersecting keeps a clip the caller has already set, where replacing it could paint outside
    // that area.
    painter.setClipRect(picture.geometry.box(), Qt::IntersectClip);
    for (const GraphTrace& t : picture.traces)
        paint_trace(painter, t.path, t.colour, t.width);
    painter.restore();
}

void paint_graph(QPainter& painter, const GraphPicture& picture) {
    const GraphGeometry& g = picture.geometry;
    paint_box(painter, picture);
    painter.save();
    // Taken before the first setFont, so every label size derives from the caller's own font.
    const QFont base = painter.font();
    // The labels lie outside the box, so they stay black even when the box is filled black.
    painter.setPen(Qt::black);
    painter.setFont(sized(base, 8));
    for (size_t k = 0; k < 11; ++k) {
        const ValueLabel& l = picture.value_labels[k];
        const Qt::Alignment across = l.centred ? Qt::AlignHCenter : Qt::AlignLeft;
        painter.drawText(g.value_labels[k], across | Qt::AlignVCenter | Qt::TextSingleLine, l.text);
    }
    paint_labels(painter, g.sample_labels, picture.sample_labels, sized(base, 8));
    paint_labels(painter, g.date_labels, picture.date_labels, sized(base, 7));
    paint_labels(painter, g.time_labels, picture.time_labels, sized(base, g.time_point_size));
    painter.restore();
    // Painted last so the traces run over the frame and the ticks, which reach into the box.
    paint_traces(painter, picture);
}

} // namespace zelk
