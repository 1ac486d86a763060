/*
 * Hosts the shared BarGuage for one channel: setup gives it the channel's settings, and Refresh
 * works out a reading from the current value and shows it. The channel has to be set first, then
 * setup, then Refresh as values change. The header strip is a plain grid of read-only boxes.
 */
#include "zelkmod/gauge_widget.h"

#include "app/app.h"
#include "app/publics.h"
#include "views/bar_guage_widget.h"
#include "zelkmod/gauge_variant.h"
#include "zelkmod/module_procedures.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelk {

bar_guage::bar_guage(QWidget* parent) : QWidget(parent) {
    setObjectName("bar_guage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    gauge_ = new BarGuage(this);
    layout->addWidget(gauge_);
}

void bar_guage::setup() {
    gauge_->set_channel(channel);
    gauge_->setup(zelk2_gauge_setup(channel));
}

void bar_guage::Refresh() {
    // The reading now on show goes in too, as the base for the new one.
    gauge_->show_gauge_reading(zelk2_gauge_reading(gauge_->settings(), gauge_->reading(),
                                                   RT_CH(channel), app().publics.rt_txt_type));
}

id_bar::id_bar(QWidget* parent) : QWidget(parent) {
    setObjectName("id_bar");
    auto* grid = new QGridLayout(this);
    const char* const captions[] = {
        "Logger Type:", "Serial Number:",  "Trip Number:",   "Period h:m:s",
        "From Sample:", "To      Sample:", "Total Samples:", "Total Time"};
    for (int i = 0; i < 8; ++i) {
        boxes[size_t(i)] = new QLineEdit(this);
        boxes[size_t(i)]->setReadOnly(true);
        // Captions fill four rows, then a second pair of columns: i = 5 is row 1, columns 2 and 3.
        grid->addWidget(new QLabel(captions[i], this), i % 4, (i / 4) * 2);
        grid->addWidget(boxes[size_t(i)], i % 4, (i / 4) * 2 + 1);
    }
}

} // namespace zelk
