/*
 * Builds the channel setup page and keeps its tabs, its internal or remote choice and the
 * calibration editor in step. A tab click is turned into a channel number and loaded into the
 * editor, while a change of group resizes the tab row and initialises the editor again. The editor
 * reaches back through its host callbacks for the current group and to rename a tab, so these must
 * be set before its Init.
 */
#include "setup/channel_page_widget.h"

#include "app/openers.h"
#include "platform/cp1252.h"
#include "setup/calibration_widget.h"
#include "setup/channel_tabs_widget.h"
#include "setup/control_record.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

ChannelSetupPage::ChannelSetupPage(QWidget* parent) : QWidget(parent) {
    setObjectName("Page4");
    const std::optional<ControlTables> t = control_tables();
    // Without control tables the page is built with no internal tabs rather than failing.
    numofch_ = t ? std::clamp(int(t->record.integer("numofch")), 0, 15) : 0;
    const bool has_remote = t && t->record.logical("hasremote");

    tabs_ = new ChannelTabs(this);
    tabs_->setObjectName("Pageframe1");

    group_ = new QGroupBox(this);
    group_->setObjectName("Optiongroup1");
    internal_ = new QRadioButton("Internal", group_);
    internal_->setObjectName("Option1");
    remote_ = new QRadioButton("Remote", group_);
    remote_->setObjectName("Option2");
    internal_->setChecked(true);
    auto* options = new QHBoxLayout(group_);
    options->setContentsMargins(6, 2, 6, 2);
    options->addWidget(internal_);
    options->addWidget(remote_);
    group_->setVisible(has_remote);

    calibration_ = new CalibrationWidget(this);
    CalibrationHost& host = calibration_->host();
    host.option_group = [this] { return option_value(); };
    host.set_tab_caption = [this](int tab, const QByteArray& caption) {
        // The editor counts tabs from 1 and the widget from 0. Captions for tabs outside the
        // present count are ignored.
        if (tab >= 1 && tab <= tabs_->count()) tabs_->setTabText(tab - 1, from_cp1252(caption));
    };

    auto* top = new QHBoxLayout;
    top->addWidget(tabs_, 1);
    top->addWidget(group_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(calibration_, 1);

    // The tabs must exist before Init, because a caption the editor sets for a missing tab would
    // be dropped.
    set_tab_count(numofch_);
    calibration_->Init();

    connect(tabs_, &ChannelTabs::tabClicked, this, [this](int index) { choose_tab(index); });
    connect(internal_, &QRadioButton::clicked, this, [this] { choose_group(1); });
    connect(remote_, &QRadioButton::clicked, this, [this] { choose_group(2); });
}

int ChannelSetupPage::option_value() const {
    return remote_->isChecked() ? 2 : 1;
}

void ChannelSetupPage::set_tab_count(int count) {
    tabs_->set_count(count);
}

void ChannelSetupPage::choose_tab(int index) {
    if (index < 0 || index >= tabs_->count()) return;
    tabs_->setCurrentIndex(index);
    // Index 2 loads channel 3 in the internal group and channel 18 in the remote one.
    calibration_->reload(option_value() == 2 ? index + 16 : index + 1);
    if (calibration_->is_mA()) open_ma_window();
}

void ChannelSetupPage::choose_group(int value) {
    {
        const QSignalBlocker quiet_internal(internal_);
        const QSignalBlocker quiet_remote(remote_);
        (value == 2 ? remote_ : internal_)->setChecked(true);
    }
    // The remote group shows 15 tabs whatever numofch_ is, since that count covers the internal
    // channels only.
    set_tab_count(value == 2 ? 15 : numofch_);
    calibration_->Init();
    tabs_->setCurrentIndex(0);
}

void ChannelSetupPage::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (calibration_->is_mA()) open_ma_window();
}

void ChannelSetupPage::open_ma_window() {
    const CalibrationWidget& c = *calibration_;
    openers().run("zelk_ma_channel_setup",
                  {c.channel(), c.text(1)->text(), c.text(2)->text(), c.text(5)->text()});
}

} // namespace zelk
