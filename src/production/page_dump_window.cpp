/*
 * Runs the Page Dump window, which reads a logger page, lists it in an editable text box and
 * prints what the box holds. A successful read replaces the listing; a failed one leaves the old
 * listing standing and shows the reason in a box. Printing takes the text back out of the box,
 * sends it through the table hexdump and previews a report of that table's rows, so edits made in
 * the box are printed too.
 */
#include "production/page_dump_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/window_entry.h"
#include "output/printing_ui.h"
#include "platform/cp1252.h"
#include "production/lines_report.h"
#include "production/page_dump.h"
#include "production/text_tool_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Over the listing's columns (byte 0, character 8, decimal 14, hexadecimal 22, name 29); the
// byte's caption is wider than its column and stands on a line of its own.
constexpr char kHeadings[] = "Byte(base1)\n        Chr   Dec     Hex    Comment";

// Returns the static pointer itself, not a copy, so all callers share one slot. A QPointer becomes
// null when its window is destroyed, and WA_DeleteOnClose destroys the window on closing, so a
// closed window never leaves a dangling pointer here.
QPointer<PageDumpWindow>& open_window() {
    static QPointer<PageDumpWindow> window;
    return window;
}

void plain_box(const QByteArray& text) {
    app().display().message_box(text, {}, MessageIcon::None);
}

} // namespace

PageDumpWindow::PageDumpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("getpagehexdump");
    setWindowTitle("Page Dump");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    page_ = new QSpinBox(this);
    page_->setRange(0, kPageDumpHighest);
    page_->setSingleStep(1);
    page_->setAccessibleName("Page number");
    auto* label = new QLabel("Page", this);
    label->setBuddy(page_);
    get_page_ = new QPushButton("Get Page", this);
    get_page_u_ = new QPushButton("Get Page 0 with U Command", this);
    print_ = new QPushButton("Print", this);
    ok_ = new QPushButton("OK", this);
    row->addWidget(label);
    row->addWidget(page_);
    row->addWidget(get_page_);
    row->addWidget(get_page_u_);
    row->addStretch();
    row->addWidget(print_);
    row->addWidget(ok_);
    layout->addLayout(row);

    // Headings and listing share one fixed-pitch font, because their columns are lined up with
    // blanks alone.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* headings = new QLabel(kHeadings, this);
    headings->setFont(fixed);
    layout->addWidget(headings);
    listing_ = new QPlainTextEdit(this);
    listing_->setFont(fixed);
    // A wrapped line would continue at the left edge and put its name under the wrong heading.
    listing_->setLineWrapMode(QPlainTextEdit::NoWrap);
    listing_->setAccessibleName("Listing");
    headings->setBuddy(listing_);
    // The headings start where the listing's text does.
    headings->setContentsMargins(
        int(listing_->document()->documentMargin()) + listing_->frameWidth(), 0, 0, 0);
    layout->addWidget(listing_, 1);
    resize(560, 640);

    // The "U" read fetches page 0 only, so its button is hidden at any other number. The spin box
    // starts at 0 and the button starts out visible, so the two agree before the first change.
    connect(page_, &QSpinBox::valueChanged, this,
            [this](int value) { get_page_u_->setVisible(value == 0); });
    connect(get_page_, &QPushButton::clicked, this, &PageDumpWindow::read_page);
    connect(get_page_u_, &QPushButton::clicked, this, &PageDumpWindow::read_page_u);
    connect(print_, &QPushButton::clicked, this, &PageDumpWindow::print_listing);
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
}

QByteArray PageDumpWindow::listing_text() const {
    return text_box_bytes(listing_->toPlainText());
}

// Replaces the whole text, including anything the user typed into the box.
void PageDumpWindow::show_listing(const QByteArray& listing) {
    listing_->setPlainText(text_box_lines(listing));
}

void PageDumpWindow::read_page() {
    if (const auto listing = page_dump_read(page_->value()))
        show_listing(*listing);
    else
        plain_box(app().publics.errormessage);
}

void PageDumpWindow::read_page_u() {
    if (const auto listing = page_dump_read_u())
        show_listing(*listing);
    else
        plain_box(app().publics.errormessage);
}

void PageDumpWindow::print_listing() {
    // The table must be filled before its lines are read for the report. After a failed fill it
    // could still hold an earlier listing, so nothing is previewed.
    if (!fill_hexdump_table(listing_text())) {
        plain_box(app().publics.errormessage);
        return;
    }
    LinesReport report("Page Dump", kHeadings, hexdump_table_lines());
    preview_report(report);
}

PageDumpWindow* open_getpagehexdump() {
    return open_single_window(open_window());
}

} // namespace zelk
