/*
 * Shows byte texts in a window of buttons over one text box and converts them both ways. Bytes go
 * in through text_box_lines, which makes line breaks and control characters displayable, and come
 * out through text_box_bytes, which undoes the symbols and ends lines with CR. The window keeps no
 * copy of its own, so appending and reading both start from what the box holds at that moment.
 */
#include "production/text_tool_window.h"

#include "platform/cp1252.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Control characters of a listing (a byte listed as itself) show as their control pictures: a
// text box would otherwise take some of them for line or paragraph breaks, or show nothing.
// The no-break space, which a text box hands back as a plain one, shows as the blank symbol.
constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDelete = 0x7F;
constexpr char16_t kDeleteSymbol = 0x2421;
constexpr char16_t kNoBreakSpace = 0xA0;
constexpr char16_t kBlankSymbol = 0x2423;

} // namespace

QString text_box_lines(const QByteArray& text) {
    QByteArray lines = text;
    // CR LF has to go first: the lone CR step would otherwise turn "A\r\nB" into two breaks with
    // an empty line between.
    lines.replace("\r\n", "\n");
    lines.replace('\r', '\n');
    QString shown = from_cp1252(lines);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\t')
            c = QChar(kControlPictures + c.unicode());
        else if (c.unicode() == kDelete)
            c = QChar(kDeleteSymbol);
        else if (c.unicode() == kNoBreakSpace)
            c = QChar(kBlankSymbol);
    return shown;
}

QByteArray text_box_bytes(const QString& shown) {
    QString text = shown;
    // Takes the offset off again, 0x2401 becoming 0x01. It must run before to_cp1252, since cp1252
    // has no control pictures.
    for (QChar& c : text)
        if (c.unicode() >= kControlPictures && c.unicode() < kControlPictures + 0x20)
            c = QChar(c.unicode() - kControlPictures);
        else if (c.unicode() == kDeleteSymbol)
            c = QChar(kDelete);
        else if (c.unicode() == kBlankSymbol)
            c = QChar(kNoBreakSpace);
    QByteArray bytes = to_cp1252(text);
    // Breaks that came in as CR LF or LF also leave as a single CR, so such a text does not return
    // byte for byte.
    bytes.replace('\n', '\r');
    return bytes;
}

TextToolWindow::TextToolWindow(const char* name, const QString& caption, bool on_top)
    : QWidget(nullptr, Qt::Window | (on_top ? Qt::WindowStaysOnTopHint : Qt::Widget)) {
    setObjectName(name);
    setWindowTitle(caption);
    // The window deletes itself when closed, so it must be created with new, and pointers to it or
    // its buttons end there.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    buttons_ = new QHBoxLayout;
    layout->addLayout(buttons_);
    text_ = new QPlainTextEdit(this);
    text_->setAccessibleName(caption);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(text_, 1);
    resize(720, 520);
}

QPushButton* TextToolWindow::add_button(const QString& caption, std::function<void()> pressed) {
    auto* b = new QPushButton(caption, this);
    connect(b, &QPushButton::clicked, this, [pressed = std::move(pressed)] { pressed(); });
    buttons_->addWidget(b);
    return b;
}

QPushButton* TextToolWindow::button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

void TextToolWindow::set_text(const QByteArray& text) {
    text_->setPlainText(text_box_lines(text));
}

void TextToolWindow::append_text(const QByteArray& text) {
    QString all = text_->toPlainText() + text_box_lines(text);
    text_->setPlainText(all);
    // Replacing the whole text resets the view, so the scroll to the end comes last.
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

QByteArray TextToolWindow::text() const {
    return text_box_bytes(text_->toPlainText());
}

} // namespace zelk
