/*
 * Keeps a set of checkable buttons in rows, of which at most one is checked. tabs_ gives the
 * order, grid_ the place and group_ the exclusive choice, so set_count has to keep the three in
 * step; a button's id in group_ equals its index in tabs_. A click leaves as tabClicked with that
 * id.
 */
#include "setup/channel_tabs_widget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QToolButton>

namespace zelk {

namespace {

constexpr int kTabsPerRow = 5;

} // namespace

ChannelTabs::ChannelTabs(QWidget* parent) : QWidget(parent) {
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(2);
    connect(group_, &QButtonGroup::idClicked, this, &ChannelTabs::tabClicked);
}

void ChannelTabs::set_count(int count) {
    while (tabs_.size() > count) {
        QToolButton* last = tabs_.takeLast();
        group_->removeButton(last);
        delete last;
    }
    while (tabs_.size() < count) {
        auto* tab = new QToolButton(this);
        tab->setCheckable(true);
        tab->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The size before the append is the new tab's index, so currentIndex and tabClicked can
        // hand out the id unchanged.
        group_->addButton(tab, int(tabs_.size()));
        tabs_ << tab;
    }
    lay_out();
    // With a count of 0 this does nothing, and currentIndex then gives -1.
    setCurrentIndex(0);
}

void ChannelTabs::lay_out() {
    for (int k = 0; k < tabs_.size(); ++k)
        grid_->addWidget(tabs_[k], k / kTabsPerRow, k % kTabsPerRow);
}

QString ChannelTabs::tabText(int index) const {
    return index >= 0 && index < tabs_.size() ? tabs_[index]->text() : QString();
}

void ChannelTabs::setTabText(int index, const QString& text) {
    if (index >= 0 && index < tabs_.size()) tabs_[index]->setText(text);
}

int ChannelTabs::currentIndex() const {
    return group_->checkedId();
}

void ChannelTabs::setCurrentIndex(int index) {
    if (index >= 0 && index < tabs_.size()) tabs_[index]->setChecked(true);
}

QToolButton* ChannelTabs::tab(int index) const {
    return index >= 0 && index < tabs_.size() ? tabs_[index] : nullptr;
}

} // namespace zelk
