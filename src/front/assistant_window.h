// The "ZiziZez Assistant" `zelk_assistant` and the "Insert Symbol" dialog
// `zelk_insert_symbol`.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPushButton;

namespace zelk {

// A guided first connection (the options window's Comms page and its "Auto Seek Comm Port",
// a second apart), five help topics, "Close ZiziZez Assistant", and the box "Do Not show the
// ZiziZez Assistant at Startup", which starts unticked and stores its opposite in
// options.assistant when changed.
class AssistantDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit AssistantDialog(QWidget* parent = nullptr);
    QPushButton* first_connection() const { return first_; }
    QCheckBox* do_not_show() const { return do_not_show_; }
    // The pause between the steps of the first connection (1 s; tests shorten it).
    static inline int step_delay_ms = 1000;

  private:
    QPushButton* first_ = nullptr;
    QCheckBox* do_not_show_ = nullptr;
};

// Four symbol buttons and "Cancel". A symbol button closes the dialog and types its character
// into the control that had the focus before the dialog opened: º (186, not °), µ, ², ³.
class InsertSymbolDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit InsertSymbolDialog(QWidget* parent = nullptr);
    QPushButton* symbol_button(int index) const { return buttons_[index]; }
    QPushButton* cancel() const { return cancel_; }
    QWidget* target() const { return target_; }

  private:
    void type(const QString& symbol);

    QPointer<QWidget> target_;
    QPushButton* buttons_[4] = {};
    QPushButton* cancel_ = nullptr;
};

AssistantDialog* open_zelk_assistant();
InsertSymbolDialog* open_zelk_insert_symbol();

} // namespace zelk
