#include "front/toolbar_icons_ui.h"

#include "app/app.h"
#include "app/publics.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zelk {

namespace {

using M = ToolbarMember;

constexpr int kSize = 24;

const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 245);
const QColor kBlue(30, 90, 190);
const QColor kGreen(20, 140, 60);
const QColor kRed(190, 40, 40);
const QColor kYellow(235, 190, 50);

void page(QPainter& p, const QRectF& r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.setPen(QPen(kInk, 1.2));
    p.drawPath(path);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    QPolygonF head;
    head << to + u * 1.5 << to - u * 4 + n * 3.5 << to - u * 4 - n * 3.5;
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
}

void draw(QPainter& p, M member) {
    p.setRenderHint(QPainter::Antialiasing);
    switch (member) {
    case M::acquire:
        page(p, {4.5, 2.5, 15, 19});
        arrow(p, {12, 6}, {12, 17}, kGreen);
        break;
    case M::open: {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kYellow.darker(115));
        p.drawRect(QRectF(2.5, 6.5, 17, 13));
        QPolygonF front;
        front << QPointF(5, 10.5) << QPointF(22, 10.5) << QPointF(19.5, 19.5) << QPointF(2.5, 19.5);
        p.setBrush(kYellow);
        p.drawPolygon(front);
        break;
    }
    case M::save:
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 3.5, 10, 6));
        p.drawRect(QRectF(6.5, 13, 11, 7.5));
        break;
    case M::join:
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(2.5, 3.5, 11, 13));
        p.setBrush(QColor(200, 220, 250));
        p.drawRect(QRectF(10.5, 7.5, 11, 13));
        break;
    case M::export_:
        page(p, {2.5, 2.5, 13, 19});
        arrow(p, {9, 13}, {21, 13}, kBlue);
        break;
    case M::Command6:
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(6.5, 2.5, 11, 7));
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6.5, 15.5, 11, 6));
        break;
    case M::Command1:
        p.setPen(QPen(kInk, 1.1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(2.5, 3.5, 19, 17));
        for (double y : {7.75, 12.0, 16.25})
            p.drawLine(QPointF(2.5, y), QPointF(21.5, y));
        p.drawLine(QPointF(9, 3.5), QPointF(9, 20.5));
        break;
    case M::Command3: {
        QFont f = p.font();
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kBlue);
        p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QString(QChar(0x03A3)));
        break;
    }
    case M::Command2: {
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(3, 3), QPointF(3, 21));
        p.drawLine(QPointF(3, 21), QPointF(22, 21));
        QPolygonF line;
        line << QPointF(4, 17) << QPointF(9, 10) << QPointF(13, 14) << QPointF(17, 6)
             << QPointF(21, 9);
        p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(line);
        break;
    }
    case M::Command7:
        page(p, {4.5, 2.5, 15, 19});
        p.setPen(QPen(kInk, 1.2));
        for (double y : {8.0, 11.5, 15.0, 18.5})
            p.drawLine(QPointF(7.5, y), QPointF(16.5, y));
        break;
    case M::trend:
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(3, 21), QPointF(22, 21));
        for (int i = 0; i < 4; ++i) {
            p.setBrush(i == 3 ? kGreen : QColor(150, 190, 150));
            const double h = 5 + i * 4;
            p.drawRect(QRectF(4 + i * 4.5, 21 - h, 3.5, h));
        }
        arrow(p, {4, 12}, {20, 3}, kGreen.darker(120));
        break;
    case M::Command4: {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(kPaper);
        p.drawPie(QRectF(2, 5, 20, 20), 0, 180 * 16);
        p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 15), QPointF(18, 8.5));
        break;
    }
    case M::Command5:
        p.setPen(QPen(kInk, 1.4));
        for (int i = 0; i < 3; ++i) {
            const double x = 5.5 + i * 6.5;
            p.drawLine(QPointF(x, 3), QPointF(x, 21));
            p.setBrush(i == 1 ? kBlue : kGreen);
            const double y = i == 0 ? 14 : i == 1 ? 7 : 11;
            p.drawRect(QRectF(x - 2.5, y - 2, 5, 4));
        }
        break;
    case M::diagnostic:
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(12, 7), QPointF(12, 17));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
        break;
    }
}

} // namespace

QIcon program_icon() {
    const QString folder = app().publics.folder_exe;
    for (const char* name : {"zelk_icon.ico", "zelk_icon.png"})
        if (QFileInfo::exists(folder + name)) return QIcon(folder + name);
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont f = p.font();
        f.setPixelSize(int(size * 0.8));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, "Z");
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon toolbar_icon(ToolbarMember member) {
    const ToolbarMemberInfo& info = toolbar_member_info(member);
    const QString folder = app().publics.folder_exe + "icons/";
    QIcon icon;
    if (QFileInfo::exists(folder + info.picture)) {
        icon.addFile(folder + info.picture, {}, QIcon::Normal);
        if (info.disabled_picture && QFileInfo::exists(folder + info.disabled_picture))
            icon.addFile(folder + info.disabled_picture, {}, QIcon::Disabled);
        return icon;
    }
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, member);
    painter.end();
    icon.addPixmap(pixmap);
    return icon;
}

} // namespace zelk
