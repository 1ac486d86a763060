/*
 * Lays out the read-only status boxes and fills them from the one LogStatusTexts in texts_. The
 * constructor starts it with the creation texts and Refresh() updates the same struct, so what a
 * refresh leaves alone stays on show. A box is found by its label text, which ties the
 * constructor's list to the one in show_texts().
 */
#include "zelkmod/log_status_widget.h"

#include "platform/cp1252.h"
#include "views/battery_widget.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zelk {

Batstat* make_batstat(QWidget* parent) {
    auto* b = new Batstat(parent);
    b->setObjectName("Batstat1");
    b->reads_battery_count = false;
    b->set_devicetype(BatteryDevice::Logger);
    return b;
}

log_status::log_status(QWidget* parent) : QWidget(parent) {
    setObjectName("log_status");
    auto* form = new QFormLayout;
    // The order here is the order of the rows. A label added here also needs an entry in
    // show_texts(), or its box stays empty.
    for (const char* label :
         {"Type", "Firmware", "Serial Number", "Log Status", "Period h:m:s", "Total Samples",
          "Log Time", "Trips", "Start", "Stop", "Last Started"}) {
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        boxes_[label] = box;
        auto* caption = new QLabel(label, this);
        // The view compares the characters; == on two plain char pointers would compare addresses.
        if (QByteArrayView(label) == "Stop") stop_label_ = caption;
        form->addRow(caption, box);
    }
    user_ = new QPlainTextEdit(this);
    user_->setReadOnly(true);
    // Three lines of text plus 12 pixels: a font height of 16 gives 60.
    user_->setMaximumHeight(user_->fontMetrics().height() * 3 + 12);
    auto* id_label = new QLabel("Logger Id", this);
    id_label->setBuddy(user_);
    form->addRow(new QLabel("Last Started by", this), user_);
    battery_ = make_batstat(this);
    auto* left = new QVBoxLayout;
    left->addWidget(id_label);
    left->addLayout(form);
    left->addStretch(1);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 1);
    whole->addWidget(battery_, 0, Qt::AlignTop);
    // The boxes have to exist by now, since show_texts() looks them up.
    texts_ = log_status_at_creation();
    show_texts();
    battery_->Refresh();
}

void log_status::Refresh() {
    log_status_refresh(texts_);
    show_texts();
    battery_->Refresh();
}

void log_status::show_texts() {
    const std::pair<const char*, const QByteArray*> shown[] = {
        {"Type", &texts_.type},
        {"Firmware", &texts_.firmware},
        {"Serial Number", &texts_.serialnum},
        {"Log Status", &texts_.status},
        {"Period h:m:s", &texts_.period},
        {"Total Samples", &texts_.totsamples},
        {"Log Time", &texts_.logtime},
        {"Trips", &texts_.trips},
        {"Start", &texts_.start},
        {"Stop", &texts_.stop},
        {"Last Started", &texts_.lastprog}};
    // at() throws for a label that has no box, so the wording must match the constructor's list
    // exactly.
    for (const auto& [label, text] : shown)
        boxes_.at(label)->setText(from_cp1252(*text));
    user_->setPlainText(from_cp1252(texts_.user));
}

} // namespace zelk
