// The small technician windows that are one text box and a few buttons (the log inspectors,
// the decoders, the buffer viewers, the polynomial displays, the page-0 clone, the dataset
// file test window): a top-level window with its caption and name, the buttons in a row over
// a multi-line text box. Texts are cp1252 with CR or CR LF line ends.
#pragma once

#include <QByteArray>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QHBoxLayout;

namespace zelk {

class TextToolWindow final : public QWidget {
    Q_OBJECT
  public:
    // `on_top`: stays on top of the other windows.
    TextToolWindow(const char* name, const QString& caption, bool on_top = false);

    QPushButton* add_button(const QString& caption, std::function<void()> pressed);
    QPushButton* button(const QString& caption) const;
    QPlainTextEdit* text_box() const { return text_; }

    void set_text(const QByteArray& text);
    void append_text(const QByteArray& text);
    // The box's text, its lines ended by CR.
    QByteArray text() const;

  private:
    QHBoxLayout* buttons_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

// CR LF and lone CR as the line breaks of a text box, other control characters as their
// control pictures; and back, the lines ended by CR.
QString text_box_lines(const QByteArray& text);
QByteArray text_box_bytes(const QString& shown);

} // namespace zelk
