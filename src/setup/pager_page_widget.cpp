/*
 * Builds the pager page and passes text between its widgets and the PagerState in state_. All
 * three layout panels are created once, and state_.layout picks the one that is visible and that
 * modemstring() reaches. The edit buttons follow one path: take_boxes() reads the widgets into
 * state_, a function changes the state, and show_boxes() writes it back. load() also switches
 * panels before it fills the boxes, while press_write() reads the boxes and hands the state on
 * with the logger's record.
 */
#include "setup/pager_page_widget.h"

#include "app/openers.h"
#include "platform/cp1252.h"
#include "setup/control_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A box takes more than the 30 characters a record field holds; the rest is cut when the text is
// stored.
constexpr int kBoxLength = 40;
constexpr int kPagerHelpTopic = 256;

// Entries of `labels` past the first `boxes` are null and must not be read.
struct PanelText {
    std::array<const char*, 6> labels;
    int boxes;
};

PanelText panel_text(PagerLayout layout) {
    switch (layout) {
    case PagerLayout::OnePair:
        return {{"Dial Out String", "Pager String"}, 2};
    case PagerLayout::TwoPairs:
        return {{"Alarm 1 Red  Dial Out String", "Alarm 1 Red Message String",
                 "Alarm 2 Yellow Dial Out String", "Alarm 2 Yellow  Message String"},
                4};
    case PagerLayout::ThreePairs:
        break;
    }
    return {{"1st Dial Out String", "1st Pager String", "2nd Dial Out String", "2nd Pager String",
             "3rd Dial Out String", "3rd Pager String"},
            6};
}

} // namespace

PagerStringsPage::PagerStringsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("Page6");
    combo_ = new QComboBox(this);
    combo_->setObjectName("Combo1");
    // The list position later serves as the index into kPagerControls, so the entries must stay in
    // that order.
    for (const PagerControl& c : kPagerControls)
        combo_->addItem(QString::fromLatin1(c.name));
    combo_->setCurrentIndex(kDefaultPagerControl);
    auto* combo_label = new QLabel("Control Character to Add to Strings", this);
    combo_label->setBuddy(combo_);

    auto* layout = new QVBoxLayout(this);
    // The position in panels_ must equal the enum value, because show_layout() compares the two.
    panels_[0] = build_panel(PagerLayout::OnePair, "onestring");
    panels_[1] = build_panel(PagerLayout::TwoPairs, "twostring");
    panels_[2] = build_panel(PagerLayout::ThreePairs, "threestring");
    for (QWidget* p : panels_)
        layout->addWidget(p);

    const char* spin_texts[] = {"Minutes Between Dial Out Alarm Tries",
                                "Number of Dial Out Alarm Tries",
                                "Seconds Delay between Dial Out String and Pager String"};
    const char* spin_names[] = {"almretime", "almrenum", "pagstrwait"};
    const int spin_top[] = {60, 10, 255};
    auto* spins = new QGridLayout;
    for (int k = 0; k < 3; ++k) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(spin_names[k]));
        s->setRange(0, spin_top[k]);
        s->setValue(1);
        auto* l = new QLabel(QString::fromLatin1(spin_texts[k]), this);
        l->setBuddy(s);
        spins_[size_t(k)] = s;
        spin_labels_[size_t(k)] = l;
        spins->addWidget(l, k, 0);
        spins->addWidget(s, k, 1);
    }
    spins->setColumnStretch(2, 1);
    layout->addLayout(spins);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(combo_label);
    bottom->addWidget(combo_);
    bottom->addStretch(1);
    test_ = new QPushButton("Test Pager Alarm Dialout", this);
    write_ = new QPushButton("Write Pager Alarm Strings to Logger", this);
    bottom->addWidget(test_);
    bottom->addWidget(write_);
    layout->addLayout(bottom);
    layout->addStretch(1);

    connect(write_, &QPushButton::clicked, this, &PagerStringsPage::press_write);
    connect(test_, &QPushButton::clicked, this, &PagerStringsPage::press_test);
    // With no control tables the page starts in the one-pair layout, the default of PagerState.
    if (const std::optional<ControlTables> t = control_tables())
        state_.layout =
            pager_layout(t->record.logical("hasremote"), t->record.sub("dualsms").logical());
    show_layout();
}

QWidget* PagerStringsPage::build_panel(PagerLayout layout, const char* name) {
    auto* panel = new QGroupBox("Pager Alarm Modem String", this);
    panel->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(panel);
    const PanelText text = panel_text(layout);
    auto& boxes = boxes_[size_t(layout)];
    // Each pair: its dial-out box, its message box, then its own buttons.
    const int pairs = text.boxes / 2;
    for (int k = 0; k < text.boxes; ++k) {
        auto* box = new QLineEdit(panel);
        // Each panel has its own modemstring1, so a search by object name has to start from the
        // panel.
        box->setObjectName(QStringLiteral("modemstring%1").arg(k + 1));
        box->setMaxLength(kBoxLength);
        auto* label = new QLabel(QString::fromLatin1(text.labels[size_t(k)]), panel);
        label->setBuddy(box);
        auto* add = new QPushButton("Add Ctrl Chr", panel);
        add->setAccessibleName(QStringLiteral("Add Ctrl Chr to %1").arg(label->text()));
        // k is captured by value, as the button is pressed after the loop has ended.
        connect(add, &QPushButton::clicked, this, [this, k] { press_add_control(k + 1); });
        boxes[size_t(k)] = box;
        // Each pair takes three grid rows, two for its boxes and one for its buttons. Boxes k = 0
        // to 5 land in rows 0, 1, 3, 4, 6 and 7, which leaves rows 2, 5 and 8 for the buttons
        // placed below.
        const int row = k / 2 * 3 + k % 2;
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(add, row, 2);
    }
    grid->setColumnStretch(1, 1);
    for (int pair = 1; pair <= pairs; ++pair) {
        auto* row = new QHBoxLayout;
        if (layout == PagerLayout::TwoPairs) {
            auto* tick = new QCheckBox("SMS", panel);
            tick->setObjectName(QStringLiteral("sms%1").arg(pair));
            sms_[size_t(pair - 1)] = tick;
            row->addWidget(tick);
        }
        auto* def = new QPushButton("Default", panel);
        auto* clear = new QPushButton("Clear", panel);
        if (pairs > 1) {
            def->setAccessibleName(QStringLiteral("Default pair %1").arg(pair));
            clear->setAccessibleName(QStringLiteral("Clear pair %1").arg(pair));
        }
        connect(def, &QPushButton::clicked, this, [this, pair] { press_default(pair); });
        connect(clear, &QPushButton::clicked, this, [this, pair] { press_clear(pair); });
        row->addStretch(1);
        row->addWidget(def);
        row->addWidget(clear);
        if (layout == PagerLayout::OnePair) {
            auto* help = new QPushButton("Help", panel);
            connect(help, &QPushButton::clicked, this,
                    [] { openers().run("show_help", {kPagerHelpTopic}); });
            row->addWidget(help);
        }
        grid->addLayout(row, (pair - 1) * 3 + 2, 1, 1, 2);
    }
    return panel;
}

// Reaches only the panel of state_.layout, so the same n gives another widget after the layout
// changes. For n = 3 in the one-pair layout the slot was never filled and the result is null.
QLineEdit* PagerStringsPage::modemstring(int n) const {
    if (n < 1 || n > 6) return nullptr;
    return boxes_[size_t(state_.layout)][size_t(n - 1)];
}

// Must run while state_.layout still matches the panel the user edited. Boxes the layout lacks are
// skipped, so their old texts stay in the state; the spin values are read in every layout, hidden
// or not.
void PagerStringsPage::take_boxes() {
    for (int n = 1; n <= 6; ++n)
        if (QLineEdit* box = modemstring(n)) state_.boxes[size_t(n - 1)] = to_cp1252(box->text());
    if (state_.layout == PagerLayout::TwoPairs)
        for (int pair = 0; pair < 2; ++pair)
            state_.sms[size_t(pair)] = sms_[size_t(pair)]->isChecked();
    state_.almretime = spins_[0]->value();
    state_.almrenum = spins_[1]->value();
    state_.pagstrwait = spins_[2]->value();
}

void PagerStringsPage::show_boxes() {
    for (int n = 1; n <= 6; ++n)
        if (QLineEdit* box = modemstring(n)) box->setText(from_cp1252(state_.boxes[size_t(n - 1)]));
    if (state_.layout == PagerLayout::TwoPairs)
        for (int pair = 0; pair < 2; ++pair)
            sms_[size_t(pair)]->setChecked(state_.sms[size_t(pair)]);
    // A spin box clamps to its range: an almretime of 90 is shown as 60, and the next take_boxes()
    // puts 60 into the state.
    spins_[0]->setValue(state_.almretime);
    spins_[1]->setValue(state_.almrenum);
    spins_[2]->setValue(state_.pagstrwait);
}

void PagerStringsPage::show_layout() {
    for (int k = 0; k < 3; ++k)
        panels_[size_t(k)]->setVisible(k == int(state_.layout));
    const bool spins = state_.layout == PagerLayout::ThreePairs;
    for (int k = 0; k < 3; ++k) {
        spins_[size_t(k)]->setVisible(spins);
        spin_labels_[size_t(k)]->setVisible(spins);
    }
}

void PagerStringsPage::load() {
    const std::optional<ControlTables> t = control_tables();
    if (!t) return;
    take_boxes(); // the ticks a load does not set stay as they were
    // This may change state_.layout, so the boxes are read before it, and the panel is switched
    // before show_boxes() fills it.
    load_pager_state(state_, t->record);
    show_layout();
    show_boxes();
    if (state_.layout != PagerLayout::OnePair) modemstring(1)->setFocus();
}

void PagerStringsPage::press_add_control(int box) {
    // Reading the boxes first keeps unsaved edits, since show_boxes() rewrites every box of the
    // panel and not just the changed one.
    take_boxes();
    if (box < 1 || box > 6 || !modemstring(box)) return;
    QByteArray& text = state_.boxes[size_t(box - 1)];
    text = add_control_character(text, combo_->currentIndex());
    show_boxes();
}

void PagerStringsPage::press_default(int pair) {
    take_boxes();
    default_pair(state_, pair, pager_defaults());
    show_boxes();
}

void PagerStringsPage::press_clear(int pair) {
    take_boxes();
    clear_pair(state_, pair);
    show_boxes();
}

void PagerStringsPage::press_write() {
    std::optional<ControlTables> t = control_tables();
    if (!t) return;
    take_boxes();
    // The boxes are not refreshed afterwards, so a 40-character entry still stands here in full
    // while its record field keeps at most 30.
    write_pager_strings(state_, t->record);
}

// Does not read the boxes, so edits not yet written play no part in the test.
void PagerStringsPage::press_test() {
    test_pager_dialout();
}

} // namespace zelk
