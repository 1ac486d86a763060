/*
 * Draws a battery picture and answers clicks on it. The first show settles whose battery is meant,
 * Refresh turns that device's voltages into a stored status, and painting looks only at that
 * status, so a changed voltage appears after the next Refresh. Clicks fetch the voltages or the
 * battery count afresh instead of using the stored status.
 */
#include "views/battery_widget.h"

#include "app/app.h"
#include "app/status_display.h"

#include <QMouseEvent>
#include <QPainter>

namespace zelk {

namespace {

// The outline holds a level of 85 pixels above its fixed bottom.
constexpr int kOutlineLeft = 15, kOutlineTop = 22, kOutlineWidth = 40;
// The 6 extra pixels leave 4 above a full level and 2 below it: the outline covers rows 22 to 112,
// a full level rows 26 to 110.
constexpr int kOutlineHeight = kBatteryLevelFull + 6;

} // namespace

Batstat::Batstat(QWidget* parent) : QWidget(parent) {
    setObjectName("batstat");
    setFixedSize(sizeHint());
    setAccessibleName("Battery");
}

QRect Batstat::outline() {
    return {kOutlineLeft, kOutlineTop, kOutlineWidth, kOutlineHeight};
}

void Batstat::set_devicetype(BatteryDevice device) {
    device_ = device;
    device_set_ = true;
}

void Batstat::showEvent(QShowEvent* event) {
    // The window is looked up here and not in the constructor, when the widget may not yet sit in
    // its final window. device_set_ keeps later shows from undoing the choice.
    if (!device_set_) {
        set_devicetype(battery_device_for_window(window()->objectName().toLatin1()));
        status_ = BatteryStatus::Ok;
        update();
    }
    QWidget::showEvent(event);
}

void Batstat::Refresh() {
    // Without voltages the last status stays as it was.
    if (const auto v = battery_voltages(device_))
        status_ = battery_status(v->vref, v->vrefok, v->vrefdead);
    setAccessibleDescription(QString::fromLatin1(battery_look(status_).text));
    update();
}

void Batstat::show_voltages() {
    if (const auto v = battery_voltages(device_))
        app().display().message_box(battery_check_text(*v), kBatteryCheckTitle,
                                    MessageIcon::Information);
}

void Batstat::show_battery_count() {
    app().display().message_box(batt_info(read_page0), kBattInfoTitle, MessageIcon::Information);
}

void Batstat::mousePressEvent(QMouseEvent* event) {
    // A press outside the outline goes to the base class, which ignores it so that the parent can
    // receive it.
    if (!outline().contains(event->position().toPoint())) return QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) show_voltages();
    if (event->button() == Qt::RightButton && reads_battery_count) show_battery_count();
}

void Batstat::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    QFont f = font();
    f.setPointSizeF(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRect(0, 0, width(), 14), Qt::AlignCenter, "Battery");

    const QRect body = outline();
    // The terminal cap on top.
    p.setBrush(QColor(90, 90, 90));
    p.setPen(Qt::NoPen);
    p.drawRect(QRect(body.center().x() - 7, body.top() - 5, 14, 5));
    p.setBrush(QColor(235, 235, 235));
    p.setPen(QPen(QColor(64, 64, 64), 2));
    p.drawRoundedRect(QRectF(body).adjusted(1, 1, -1, -1), 3, 3);

    const BatteryLook look = battery_look(status_);
    const int bottom = body.bottom() - 2;
    const QRect level(body.left() + 4, bottom - look.level_height + 1, body.width() - 8,
                      look.level_height);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(look.colour.red, look.colour.green, look.colour.blue));
    p.drawRect(level);

    p.setPen(ink);
    p.drawText(QRect(0, body.bottom() + 4, width(), 16), Qt::AlignCenter,
               QString::fromLatin1(look.text));
}

} // namespace zelk
