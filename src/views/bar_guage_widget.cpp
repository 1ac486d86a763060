/*
 * Draws one channel's reading as a bar, lamp or dial. Setup fixes the parts and colours to draw;
 * after that each reading, whether fetched from the publics or handed in, ends in
 * show_gauge_reading, which stores it, updates the needle and asks for a repaint. Painting works
 * only from the stored setup, reading and needle, so it can run at any time without a new read. A
 * throttle and a single-shot timer hold back repaints that come too close together.
 */
#include "views/bar_guage_widget.h"

#include "app/publics.h"
#include "logger_model/no_data.h"

#include "app/app.h"
#include "app/status_display.h"
#include "platform/clock.h"
#include "platform/cp1252.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zelk {

namespace {

QColor colour(const Rgb& c) {
    return QColor(c.red, c.green, c.blue);
}

QString text(const QByteArray& bytes) {
    return from_cp1252(bytes);
}

const QColor kOutline(64, 64, 64);

} // namespace

BarGuage::BarGuage(QWidget* parent) : QWidget(parent) {
    setFixedSize(GaugeLayout::width, GaugeLayout::height);
    held_repaint_.setSingleShot(true);
    connect(&held_repaint_, &QTimer::timeout, this, [this] {
        // Reports the held repaint to the throttle, which does not see the timer fire.
        throttle_.painted(current_clock().elapsed_ms());
        update();
    });
}

// Needs set_channel first, because channel_ selects the probe whose settings are read.
void BarGuage::setup(const RegistryRecord& record, dbf::Table& probes) {
    setup(bar_guage_setup(channel_, record, probes));
}

void BarGuage::setup(const GaugeSetup& settings) {
    setup_ = settings;
    channel_ = settings.channel;
    setAccessibleName(text(setup_.caption));
    setToolTip(text(setup_.caption));
    // No reading until the first read: zeros would pass for readings under a read-error line.
    reading_ = gauge_reading(setup_, kNoData, 0, "N");
    needle_.reset();
    update();
}

// Channels count from 1 and the arrays from 0, so channel 3 reads index 2. The bound keeps the
// index inside the arrays: an unset channel 0 reads index 0, and one above kRealTimeChannels reads
// the last.
void BarGuage::Refresh() {
    const Publics& p = app().publics;
    const size_t k = size_t(qBound(1, channel_, kRealTimeChannels) - 1);
    show_reading(p.rt_si[k], p.rt_a2d[k], p.rt_txt_type);
}

void BarGuage::show_reading(double v, double count, QByteArrayView style) {
    show_gauge_reading(gauge_reading(setup_, v, count, style));
}

// Shown moves the needle and Hidden removes it; with any other state the needle stays at its last
// bearing, which is why needle_ is kept apart from reading_.
void BarGuage::show_gauge_reading(const GaugeReading& reading) {
    reading_ = reading;
    if (reading_.needle == NeedleState::Shown) needle_ = reading_.bearing;
    if (reading_.needle == NeedleState::Hidden) needle_.reset();
    request_repaint();
    // One box per stretch of readings above 360: a modal box on every refresh would hold the
    // display (and the user) for as long as the vane reads wrong.
    if (!reading_.wind_over_360) {
        wind_warned_ = false;
    } else if (!wind_warned_) {
        // Set before the box opens, so a refresh that arrives while the box is up does not open a
        // second one.
        wind_warned_ = true;
        app().display().message_box(kWindOver360, "", MessageIcon::None);
    }
}

// A wait of 0 repaints now, a positive one, say 15, starts the timer for 15 ms, and a negative one
// does nothing. A held repaint draws the reading stored when it runs, so readings in between may
// be skipped but the latest is drawn.
void BarGuage::request_repaint() {
    const qint64 wait = throttle_.request(current_clock().elapsed_ms());
    if (wait == 0)
        update();
    else if (wait > 0)
        held_repaint_.start(int(wait));
}

void BarGuage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont caption_font = font();
    caption_font.setPointSizeF(8);
    caption_font.setBold(true);
    p.setFont(caption_font);
    p.setPen(palette().color(QPalette::WindowText));
    const QString caption = p.fontMetrics().elidedText(text(setup_.caption), Qt::ElideRight,
                                                       GaugeLayout::caption.width() - 2);
    p.drawText(GaugeLayout::caption, Qt::AlignCenter, caption);

    QFont value_font = font();
    value_font.setPointSizeF(8);
    p.setFont(value_font);
    if (setup_.parts.value_left)
        p.drawText(GaugeLayout::value_left, Qt::AlignLeft | Qt::AlignVCenter,
                   text(reading_.value_text));
    else
        p.drawText(GaugeLayout::value, Qt::AlignCenter, text(reading_.value_text));

    QFont small = font();
    small.setPointSizeF(7);
    // The scale and the dial's labels are written in this font, so it must be set before the parts
    // are painted.
    p.setFont(small);
    // The panel goes first because its filled shape would cover the scale and the bar.
    if (setup_.parts.panel) paint_panel(p);
    if (setup_.parts.scale) paint_scale(p);
    if (setup_.parts.bar) paint_bar(p);
    if (setup_.parts.dial) paint_dial(p);
}

void BarGuage::paint_panel(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    if (!is_lamp(setup_.kind)) {
        p.setBrush(colour(setup_.colours.background));
        // The half-pixel inset centres the 1-pixel outline on whole pixels; on the edge itself
        // antialiasing would blur it over two.
        p.drawRoundedRect(QRectF(GaugeLayout::panel).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        return;
    }
    // The panel is the lamp.
    const QColor lit = reading_.lamp_green ? QColor(0, 255, 0) : QColor(255, 0, 0);
    // The gradient's centre lies 10 pixels left of and above the lamp's centre, so the light seems
    // to fall from the top left.
    QRadialGradient glow(QPointF(GaugeLayout::lamp_centre) - QPointF(10, 10),
                         GaugeLayout::lamp_radius * 2.2);
    glow.setColorAt(0, lit.lighter(160));
    glow.setColorAt(1, lit.darker(130));
    p.setBrush(glow);
    p.drawRoundedRect(QRectF(GaugeLayout::panel).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void BarGuage::paint_scale(QPainter& p) {
    // The ink is chosen from the background colour, so the scale stays readable on dark and light
    // panels.
    const QColor ink = colour(readable_text_colour(setup_.colours.background));
    p.setPen(QPen(ink, 1));
    for (const QLine& l : scale_lines())
        p.drawLine(l);
    for (int k = 0; k < 6; ++k)
        p.drawText(scale_text_rect(k), Qt::AlignRight | Qt::AlignVCenter,
                   text(setup_.scale.texts[size_t(k)]));
}

void BarGuage::paint_bar(QPainter& p) {
    const QColor bar = colour(setup_.colours.bar);
    p.setPen(Qt::NoPen);
    // The empty tube behind the bar, so an empty bar still shows where it would stand.
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRect(bar_rect(kBarFullTop));
    p.setBrush(bar);
    p.setPen(QPen(bar.darker(150), 1));
    // Tube and bar come from the same bar_rect, differing only in the top edge, so the bar grows
    // inside the tube. The pen and brush set here also serve the base and the bulb.
    p.drawRect(QRectF(bar_rect(reading_.bar_top)).adjusted(0.5, 0, -0.5, 0));
    p.drawRect(GaugeLayout::base);
    if (setup_.parts.bulb)
        p.drawEllipse(GaugeLayout::bulb_centre, GaugeLayout::bulb_radius, GaugeLayout::bulb_radius);
}

// Paints from back to front: face, labels, needle, hub, reading. A later step covers an earlier
// one, so the order matters.
void BarGuage::paint_dial(QPainter& p) {
    const QPointF centre = GaugeLayout::dial_centre;
    p.setPen(QPen(kOutline, 1));
    p.setBrush(colour(setup_.colours.background));
    p.drawEllipse(centre, GaugeLayout::dial_radius, GaugeLayout::dial_radius);

    p.setPen(palette().color(QPalette::WindowText));
    for (size_t k = 0; k < setup_.dial.size(); ++k) {
        if (setup_.dial[k].isEmpty()) continue;
        // Label k belongs to bearing k of kDialTextBearings. Its 28 by 14 box is centred on the
        // point: a point at (50, 40) gives a box from (36, 33) to (64, 47).
        const QPointF at = needle_end(centre, kDialTextBearings[k], GaugeLayout::dial_text_radius);
        p.drawText(QRectF(at.x() - 14, at.y() - 7, 28, 14), Qt::AlignCenter, text(setup_.dial[k]));
    }

    const QColor bar = colour(setup_.colours.bar);
    if (needle_) {
        // A 5-pixel outline under a 3-pixel stroke leaves a 1-pixel dark edge on both sides of the
        // needle.
        p.setPen(QPen(kOutline, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, needle_end(centre, *needle_, kOuterLineLength));
        p.setPen(QPen(bar, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, needle_end(centre, *needle_, kNeedleLength));
    }
    p.setPen(QPen(kOutline, 1));
    p.setBrush(bar);
    // Drawn after the needle to cover its inner end.
    p.drawEllipse(centre, GaugeLayout::hub_radius, GaugeLayout::hub_radius);

    p.setPen(palette().color(QPalette::WindowText));
    QFont bold = p.font();
    bold.setBold(true);
    bold.setPointSizeF(8);
    p.setFont(bold);
    p.drawText(GaugeLayout::reading, Qt::AlignCenter, text(reading_.reading_text));
}

} // namespace zelk
