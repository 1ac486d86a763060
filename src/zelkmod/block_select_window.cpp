/*
 * A modal dialog that lists data blocks and limits the data to a range of them. The constructor
 * fills the list and couples the two spin boxes, so that a change in one can correct the "to"
 * block; select_pressed hands both numbers to select_blocks and shows the text it returns, if
 * there is one.
 */
#include "zelkmod/block_select_window.h"

#include "app/publics.h"
#include "app/window_placement_ui.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/selectors_widget.h"
#include "zelkmod/zelk2_module.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kDataRangeShownMs = 5000;

// The "Data Range" message closes by itself.
void show_for_a_while(const QByteArray& text, QWidget* over) {
    // The box hangs on the window over which the selector opened, not on the selector, which is a
    // local object in open() and would take the message with it when destroyed.
    auto* box = new QMessageBox(QMessageBox::Information, "Data Range", shown_text(text),
                                QMessageBox::Ok, over ? over->window() : nullptr);
    box->setObjectName("data_range");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // With the box as context, the timer call is dropped if the user closes the message, and so
    // deletes it, earlier.
    QTimer::singleShot(kDataRangeShownMs, box, &QWidget::close);
    box->show();
}

} // namespace

block_select::block_select(QWidget* parent) : QDialog(parent) {
    setObjectName("block_select");
    setWindowFlag(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    list = new QPlainTextEdit(this);
    list->setReadOnly(true);
    list->setAccessibleName("Data Blocks");
    list->setMinimumSize(320, 220);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(list);
    auto* form = new QFormLayout;
    from_block = new QSpinBox(this);
    to_block = new QSpinBox(this);
    form->addRow("Select Data from Start of Block", from_block);
    form->addRow("To End of Block", to_block);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    select = new QPushButton("Select Data", this);
    close_button = new QPushButton("Close", this);
    buttons->addWidget(select);
    buttons->addWidget(close_button);
    layout->addLayout(buttons);

    list->setPlainText(shown_text(open_block_select()));
    // At least 1, so that the range stays 1 to 1 when there are no blocks.
    const int blocks = std::max(1, zelk2().publics.blocks_in_loc_file);
    for (QSpinBox* s : {from_block, to_block}) {
        s->setRange(1, blocks);
        s->setValue(1);
    }
    // Connected after the starting values are set, so those do not run the handlers. The setValue
    // here can run the handler below, which ends there because a value that is kept is not set
    // again.
    connect(from_block, &QSpinBox::valueChanged, this, [this](int v) {
        to_block->setValue(to_block_after_from_change(v, to_block->value()));
    });
    connect(to_block, &QSpinBox::valueChanged, this, [this](int v) {
        const int kept = to_block_after_to_change(from_block->value(), v);
        if (kept != v) to_block->setValue(kept);
    });
    connect(select, &QPushButton::clicked, this, &block_select::select_pressed);
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
}

void block_select::select_pressed() {
    if (const auto text = select_blocks(from_block->value(), to_block->value()))
        show_for_a_while(*text, parentWidget());
    accept();
}

void block_select::open(QWidget* parent) {
    block_select window(parent);
    centre_on_screen(window);
    window.exec();
}

} // namespace zelk
