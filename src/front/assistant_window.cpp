/*
 * Builds two small dialogs and the functions that open them. The assistant exists once at a time
 * and leads to other windows: its first button runs a chain of timed steps through the options
 * window, the others open help topics. The symbol dialog is made anew at each opening, because it
 * notes the focused control while it is being constructed. Choosing a symbol closes it first and
 * then sends the character to that control as key events. Both dialogs delete themselves on
 * closing.
 */
#include "front/assistant_window.h"

#include "app/help_window.h"
#include "app/options_model.h"
#include "app/window_placement_ui.h"
#include "front/options_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// CustomizeWindowHint drops the default title-bar hints, so only the title and the close button
// named here are asked for.
constexpr Qt::WindowFlags kFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace

AssistantDialog::AssistantDialog(QWidget* parent) : QDialog(parent, kFlags) {
    setObjectName("zelk_assistant");
    setWindowTitle("ZiziZez Assistant");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    first_ = new QPushButton("Connect to a Logger for the First Time", this);
    first_->setObjectName("first_connection");
    layout->addWidget(first_);
    connect(first_, &QPushButton::clicked, this, [] {
        open_zelk_option();
        // The timers have no context object, so the steps go on even when the assistant is closed
        // meanwhile. Each step looks the options window up again and stops quietly when it is
        // gone. With the delay at 1000 ms the page turns about 1 s after the click and the seek
        // starts about 2 s after it.
        QTimer::singleShot(step_delay_ms, [] {
            OptionsWindow* options = zelk_option_window();
            if (!options) return;
            options->show_page(OptionsPage::Comms);
            QTimer::singleShot(step_delay_ms, [] {
                if (OptionsWindow* w = zelk_option_window())
                    w->page_as<CommsPage>(OptionsPage::Comms)->auto_seek();
            });
        });
    });

    const std::pair<const char*, int> topics[] = {
        {"Data Environment Overview", 153},
        {"Download Procedures Overview", 155},
        {"Alarm System Overview", 156},
        {"Channel and Probe Setup Overview", 169},
        {"Starting a Logger Procedure Overview", 171},
    };
    for (const auto& [caption, context] : topics) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        // A plain copy for the lambda, which is called long after the loop and its array have
        // ended.
        const int topic = context;
        b->setProperty("help_context", topic); // F1 on the button shows its topic too
        connect(b, &QPushButton::clicked, this, [topic] { show_help(topic); });
        layout->addWidget(b);
    }
    layout->addSpacing(8);
    do_not_show_ = new QCheckBox("Do Not show the ZiziZez Assistant at Startup", this);
    do_not_show_->setObjectName("do_not_show");
    layout->addWidget(do_not_show_);
    // Connected to the toggle alone, so opening and closing the assistant writes nothing. Ticking
    // the box stores false, unticking it stores true.
    connect(do_not_show_, &QCheckBox::toggled, this,
            [](bool ticked) { set_option("assistant", !ticked); });
    auto* close = new QPushButton("Close ZiziZez Assistant", this);
    close->setObjectName("close_assistant");
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // A fixed dialog: resizing would only stretch its buttons, and window managers then offer
    // no resize handle or maximise button for it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Lays the buttons out now, so that the window has its final size before it is centred.
    layout->activate();
    centre_on_screen(*this);
}

// The focused control is read in the initialiser list, before the dialog is shown and can take the
// focus itself. It is null when no widget of the application has the focus; a symbol button then
// only closes the dialog.
InsertSymbolDialog::InsertSymbolDialog(QWidget* parent)
    : QDialog(parent, kFlags | Qt::WindowStaysOnTopHint), target_(QApplication::focusWidget()) {
    setObjectName("zelk_insert_symbol");
    setWindowTitle("Insert Symbol");
    setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<char16_t, const char*> symbols[] = {{0x00BA, "degrees"},
                                                        {0x00B5, "micro"},
                                                        {0x00B2, "power of two"},
                                                        {0x00B3, "power of three"}};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        const QString symbol(QChar(symbols[i].first));
        buttons_[i] = new QPushButton(symbol, this);
        buttons_[i]->setAccessibleName(QString::fromLatin1(symbols[i].second));
        QFont f = buttons_[i]->font();
        f.setPointSize(f.pointSize() + 4);
        buttons_[i]->setFont(f);
        buttons_[i]->setFixedWidth(48);
        grid->addWidget(buttons_[i], i, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(symbols[i].second), this), i, 1);
        connect(buttons_[i], &QPushButton::clicked, this, [this, symbol] { type(symbol); });
    }
    cancel_ = new QPushButton("Cancel", this);
    grid->addWidget(cancel_, 4, 0, 1, 2);
    setMinimumWidth(240); // room for the title
    connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
}

void InsertSymbolDialog::type(const QString& symbol) {
    // Closing may set off handlers that destroy the control. The guarded pointer then turns null
    // and nothing is sent.
    QPointer<QWidget> target = target_;
    close();
    if (!target) return;
    target->setFocus();
    // Key code 0 with the character as the event's text lets a control insert a symbol that has no
    // key of its own. The event queue owns both events and delivers them later, the press before
    // the release.
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, symbol));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, symbol));
}

AssistantDialog* open_zelk_assistant() {
    static QPointer<AssistantDialog> window;
    // The guarded pointer turns null when the closed window is destroyed, so a later call makes a
    // new one; while it lives, the same window is brought to the front.
    if (!window) window = new AssistantDialog;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

InsertSymbolDialog* open_zelk_insert_symbol() {
    // A new one each time: it types into the control in front when it opens.
    auto* dialog = new InsertSymbolDialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

} // namespace zelk
