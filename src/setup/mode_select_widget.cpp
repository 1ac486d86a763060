/*
 * Draws one channel's mode editor as a row of widgets, and builds the headings and the page that
 * hold such rows. The state lives in editor_ and the widgets mirror it: a toggled box goes to
 * editor_.tick(), and show_state() then copies the whole state back into the row. setup() loads
 * the state and shows it the same way. The constructor does not call show_state(), so the texts
 * stay empty until one of these two has run.
 */
#include "setup/mode_select_widget.h"

#include "platform/cp1252.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The headings and the editor rows both take their widths from here, so a change moves both.
constexpr int kChannelWidth = 70, kNameWidth = 130, kBoxWidth = 36, kSpacing = 4;

QHBoxLayout* row_layout(QWidget* w) {
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    return row;
}

} // namespace

QWidget* ModeSelectWidget::headings(QWidget* parent) {
    auto* w = new QWidget(parent);
    QHBoxLayout* row = row_layout(w);
    row->addSpacing(kChannelWidth);
    auto* probes = new QLabel("Probes", w);
    probes->setFixedWidth(kNameWidth);
    row->addWidget(probes);
    for (ModeBox b : kModeBoxes) {
        auto* l = new QLabel(QString::fromLatin1(mode_box_caption(b)), w);
        l->setFixedWidth(kBoxWidth);
        row->addWidget(l);
    }
    row->addStretch(1);
    return w;
}

QWidget* ModeSelectWidget::column(const QList<ModeSelectWidget*>& editors, QWidget* parent) {
    auto* tab = new QWidget(parent);
    auto* rows = new QVBoxLayout(tab);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(1);
    rows->addWidget(headings(tab));
    for (ModeSelectWidget* e : editors) {
        // A hidden editor keeps its row, so the channels stay in their places.
        QSizePolicy keep = e->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        e->setSizePolicy(keep);
        // Adding the editor to this layout also makes it a child of the tab, which then deletes
        // it.
        rows->addWidget(e);
    }
    rows->addStretch(1);
    return tab;
}

ModeSelectWidget::ModeSelectWidget(int channelnumber, QWidget* parent)
    : QWidget(parent), editor_(channelnumber) {
    setObjectName(QStringLiteral("mode_select%1").arg(channelnumber));
    QHBoxLayout* row = row_layout(this);
    channel_ = new QLineEdit(this);
    channel_->setReadOnly(true);
    channel_->setFrame(false);
    channel_->setFixedWidth(kChannelWidth);
    channel_->setAccessibleName(QStringLiteral("Channel number"));
    name_ = new QLineEdit(this);
    name_->setReadOnly(true);
    name_->setFixedWidth(kNameWidth);
    name_->setAccessibleName(QStringLiteral("Channel %1 name").arg(channelnumber));
    row->addWidget(channel_);
    row->addWidget(name_);
    for (ModeBox b : kModeBoxes) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::fromLatin1(mode_box_caption(b)).toLower());
        box->setAccessibleName(QStringLiteral("Channel %1 %2")
                                   .arg(channelnumber)
                                   .arg(QString::fromLatin1(mode_box_caption(b))));
        box->setFixedWidth(kBoxWidth);
        // toggled, unlike clicked, is also emitted when code calls setChecked(), so both ways
        // reach the editor.
        connect(box, &QCheckBox::toggled, this, [this, b](bool on) {
            editor_.tick(b, on);
            show_state();
        });
        boxes_[size_t(b)] = box;
        row->addWidget(box);
    }
    row->addStretch(1);
}

void ModeSelectWidget::setup(const RegistryRecord& record, dbf::Table& probes) {
    editor_.setup(record, probes);
    show_state();
}

void ModeSelectWidget::show_state() {
    channel_->setText(from_cp1252(editor_.channel_text()));
    name_->setText(from_cp1252(editor_.name_text()));
    for (ModeBox b : kModeBoxes) {
        QCheckBox* box = boxes_[size_t(b)];
        const ModeBoxState& s = editor_.box(b);
        // Without this, setChecked() would emit toggled for a changed box, and the lambda would
        // run tick() and show_state() again in the middle of this refresh.
        const QSignalBlocker quiet(box);
        box->setChecked(s.ticked);
        // A hidden box keeps its place in the row, under its column heading.
        QSizePolicy keep = box->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        box->setSizePolicy(keep);
        box->setVisible(s.shown);
        box->setEnabled(s.enabled);
    }
    // Showing a widget that has no parent opens it as a window, so put the editor in its page
    // before setup().
    setVisible(editor_.shown());
}

} // namespace zelk
