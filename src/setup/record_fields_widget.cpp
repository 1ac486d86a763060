/*
 * Lays out a grid of captioned read-only boxes from a list of field specs and fills them by key.
 * The constructor files each box and caption under its key, and the show functions look them up
 * there and skip a missing one, so the same texts can serve panels with different fields. The
 * caption of a "logstatus" field acts as a link: eventFilter() turns a press on it into
 * log_status_clicked().
 */
#include "setup/record_fields_widget.h"

#include "platform/cp1252.h"
#include "setup/logger_status.h"
#include "setup/record_panel.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zelk {

RecordFields::RecordFields(std::span<const RecordFieldSpec> fields, int columns, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int row = 0, column = 0;
    for (const RecordFieldSpec& f : fields) {
        // A field that does not fit starts a new row: with 3 columns and two spans of 2, the
        // second has 2 + 2 > 3 and moves down. The test for column > 0 keeps a span wider than the
        // grid from leaving an empty row.
        if (column > 0 && column + f.span > columns) {
            ++row;
            column = 0;
        }
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(f.key));
        box->setReadOnly(true);
        // Wide enough for a date and time on the 12-hour clock.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance("00/00/0000 00:00:00 PM") + 12);
        auto* label = new QLabel(QString::fromLatin1(f.caption), this);
        label->setObjectName(QString::fromLatin1(f.key) + "_caption");
        label->setBuddy(box);
        grid->addWidget(label, row, 2 * column);
        // Each column is a caption cell and a box cell. Span 2 at column 1 puts the caption in
        // cell 2 and the box in cells 3 to 5, so the next field starts at cell 6.
        grid->addWidget(box, row, 2 * column + 1, 1, 2 * f.span - 1);
        boxes_[f.key] = box;
        captions_[f.key] = label;
        column += f.span;
        if (column >= columns) {
            ++row;
            column = 0;
        }
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(2 * c + 1, 1);
    if (QLabel* status = caption("logstatus")) {
        status->setCursor(Qt::PointingHandCursor);
        status->setToolTip("Click for a summary of the logger's memory and logging times");
        QFont underlined = status->font();
        underlined.setUnderline(true);
        status->setFont(underlined);
        // QLabel has no signal for a plain click, so the press is caught by a filter.
        status->installEventFilter(this);
    }
}

void RecordFields::set(const char* key, const QByteArray& text) {
    if (QLineEdit* b = box(key)) {
        b->setText(from_cp1252(text));
        // setText() leaves the cursor at the end, which would scroll a long text past its start.
        b->setCursorPosition(0);
    }
}

QString RecordFields::text(const char* key) const {
    const QLineEdit* b = box(key);
    return b ? b->text() : QString();
}

QLineEdit* RecordFields::box(const char* key) const {
    const auto it = boxes_.find(key);
    return it == boxes_.end() ? nullptr : it->second;
}

QLabel* RecordFields::caption(const char* key) const {
    const auto it = captions_.find(key);
    return it == captions_.end() ? nullptr : it->second;
}

void RecordFields::show_texts(const LoggerStatusTexts& t, bool with_type_and_period) {
    if (with_type_and_period) {
        set("type", t.type);
        set("period", t.period);
    }
    set("firmware", t.firmware);
    set("serialnum", t.serial);
    set("trips", t.trips);
    set("logstatus", t.status);
    set("totsamples", t.total);
    set("lastprog", t.last_started);
    set("logtime", t.log_time);
    set("start", t.start);
    set("user", t.user);
}

void RecordFields::show_stop_at_setup(const LoggerStatusFacts& f) {
    show_stop(stop_field_at_setup(f, panel_date_format()));
}

void RecordFields::show_stop_rule(const LoggerStatusFacts& f) {
    const std::optional<StopField> stop = stop_field_rule(f, panel_date_format());
    // With no result from the rule, the box and its caption stay as they were.
    if (!stop) return;
    show_stop(*stop);
}

void RecordFields::show_stop(const StopField& stop) {
    // A stop without a caption leaves the label's present text in place.
    if (QLabel* c = caption("stop"); c && stop.caption) c->setText(from_cp1252(*stop.caption));
    set("stop", stop.value);
}

bool RecordFields::eventFilter(QObject* watched, QEvent* event) {
    if (watched == caption("logstatus") && event->type() == QEvent::MouseButtonPress) {
        emit log_status_clicked();
        // Returning true ends the handling here, so the label itself does not get the press.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelk
