/*
 * Shows the identity fields as label and read-only edit pairs in a grid of one or two rows.
 * update_id_bar sets the texts and derives minimum widths from them; height_for adds those widths
 * up to see whether one row is enough, and arrange places the pairs accordingly.
 */
#include "views/layouts/identity_bar_widget.h"

#include "app/app.h"
#include "views/identity_bar.h"
#include "views/layouts/view_layout.h"
#include "views/view_data.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zelk {

namespace {
constexpr int kMargin = 2;
constexpr int kSpacing = 4;
constexpr int kFieldPadding = 12; // frame and text margins of a line edit
} // namespace

IdBar::IdBar(QWidget* parent) : QWidget(parent) {
    setObjectName("id_bar");
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid_->setHorizontalSpacing(kSpacing);
    grid_->setVerticalSpacing(2);
    // Default properties are enough here, as captions and object names do not depend on the data.
    // The texts follow with update_id_bar.
    const ViewProperties empty;
    const auto blank = identity_fields(empty, DateTimeFormat{});
    for (size_t i = 0; i < fields_.size(); ++i) {
        labels_[i] = new QLabel(QString::fromLatin1(blank[i].label), this);
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QString::fromLatin1(blank[i].name));
        fields_[i]->setReadOnly(true);
        fields_[i]->setFocusPolicy(Qt::NoFocus);
        labels_[i]->setBuddy(fields_[i]);
    }
    arrange(width());
}

void IdBar::update_id_bar(const ViewProperties& p) {
    const auto values = identity_fields(p, app().environment.date_time);
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setText(values[i].text);
        // Shows the start of a text too long for its field, since setText leaves the cursor at the
        // end.
        fields_[i]->setCursorPosition(0);
        fields_[i]->setMinimumWidth(fields_[i]->fontMetrics().horizontalAdvance(values[i].text) +
                                    kFieldPadding);
    }
    // Zero matches neither one nor two rows, so arrange places the pairs anew even if the row
    // count stays the same.
    rows_ = 0;
    arrange(width());
}

int IdBar::pair_width(size_t i) const {
    return labels_[i]->sizeHint().width() + kSpacing + fields_[i]->minimumWidth() + kSpacing;
}

// One row fits when the margins and all pairs fit the width. Eight pairs of 128 pixels need 4 +
// 1024 = 1028, so a width of 1027 gives two rows. With a line height of 22, these take 4 + 44 + 2
// = 50 pixels.
int IdBar::height_for(int width) const {
    int needed = 2 * kMargin;
    for (size_t i = 0; i < fields_.size(); ++i)
        needed += pair_width(i);
    if (needed <= width) return kIdentityStripHeight;
    const int line = fields_[0]->sizeHint().height();
    return 2 * kMargin + 2 * line + grid_->verticalSpacing();
}

void IdBar::arrange(int width) {
    // The row count is read from the height, so both methods follow the same width rule. This
    // relies on the two-row height differing from kIdentityStripHeight.
    const int rows = height_for(width) == kIdentityStripHeight ? 1 : 2;
    if (rows == rows_) return;
    rows_ = rows;
    for (size_t i = 0; i < fields_.size(); ++i) {
        grid_->removeWidget(labels_[i]);
        grid_->removeWidget(fields_[i]);
    }
    const int per_row = int(fields_.size()) / rows;
    // Clears the stretch of the sixteen columns a single row uses. After a change to two rows,
    // columns 8 to 15 are empty and would otherwise still take up width.
    for (int c = 0; c < 2 * int(fields_.size()); ++c)
        grid_->setColumnStretch(c, 0);
    for (size_t i = 0; i < fields_.size(); ++i) {
        // With four pairs per row, pair 5 goes to row 1, its label in column 2 and its field in
        // column 3. Just the field columns stretch.
        const int row = int(i) / per_row, col = 2 * (int(i) % per_row);
        grid_->addWidget(labels_[i], row, col);
        grid_->addWidget(fields_[i], row, col + 1);
        grid_->setColumnStretch(col + 1, 1);
    }
}

// The caption must match exactly, including its colon and inner spaces; otherwise the result is
// null.
QLineEdit* IdBar::field(const QString& label) const {
    for (size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i]->text() == label) return fields_[i];
    return nullptr;
}

} // namespace zelk
