#include "setup/factory_reset_window.h"

#include "app/window_entry.h"
#include "platform/cp1252.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

QPointer<FactoryResetWindow>& the_window() {
    static QPointer<FactoryResetWindow> window;
    return window;
}

// Marks the window's handler running, also when an abandoned action leaves it.
class Running {
  public:
    explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
    ~Running() { flag_ = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    bool& flag_;
};

} // namespace

FactoryResetWindow::FactoryResetWindow(bool automatic)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      reset_(automatic) {
    setObjectName("zelk_reset");
    setWindowTitle(QString::fromLatin1(kResetCaption));
    setProperty("help_context", kResetHelpContext);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* text1 =
        new QLabel("This screen is used to reset a logger to Factory Default Settings", this);
    auto* text2 = new QLabel(
        "Resetting the Logger will also reset all Calibration , Channel and Probe values", this);
    id_ = new QPushButton("Download the Logger ID from the Currently Connected Logger", this);
    id_->setObjectName("getid");
    reset_button_ = new QPushButton(this);
    reset_button_->setObjectName("reset");
    list_ = new QComboBox(this);
    list_->setObjectName("Combo1");
    list_->setAccessibleName("Factory Default");
    exit_ = new QPushButton("Exit", this);
    exit_->setObjectName("exit");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text1);
    layout->addWidget(text2);
    layout->addSpacing(8);
    layout->addWidget(id_);
    layout->addWidget(list_);
    layout->addWidget(reset_button_);
    layout->addSpacing(8);
    layout->addWidget(exit_, 0, Qt::AlignRight);

    connect(id_, &QPushButton::clicked, this, &FactoryResetWindow::press_logger_id);
    connect(reset_button_, &QPushButton::clicked, this, &FactoryResetWindow::press_reset);
    connect(list_, &QComboBox::activated, this, [this](int index) { reset_.choose(index); });
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);

    reset_.open();
    show_state();
}

void FactoryResetWindow::show_state() {
    reset_button_->setText(from_cp1252(reset_.button_caption()));
    reset_button_->setVisible(reset_.button_shown());
    list_->clear();
    for (const QByteArray& c : reset_.choices())
        list_->addItem(from_cp1252(c));
    list_->setCurrentIndex(reset_.chosen());
    list_->setVisible(reset_.choices_shown());
}

void FactoryResetWindow::activated() {
    if (busy_ || !reset_.take_automatic_run()) return;
    press_reset();
}

void FactoryResetWindow::press_logger_id() {
    if (busy_) return;
    {
        const Running running(busy_);
        reset_.read_logger_id();
    }
    show_state();
    if (close_asked_) close();
}

void FactoryResetWindow::press_reset() {
    if (busy_) return;
    ResetOutcome outcome = ResetOutcome::Failed;
    {
        const Running running(busy_);
        reset_.choose(list_->currentIndex());
        outcome = reset_.reset();
    }
    if (outcome == ResetOutcome::Done || close_asked_) close();
}

void FactoryResetWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activated();
}

void FactoryResetWindow::closeEvent(QCloseEvent* event) {
    if (busy_) {
        close_asked_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

FactoryResetWindow* find_zelk_reset() {
    return visible_window(the_window());
}

FactoryResetWindow* open_zelk_reset(bool automatic) {
    QPointer<FactoryResetWindow> w =
        open_single_window(the_window(), [automatic] { return new FactoryResetWindow(automatic); });
    // The first activation, also where the platform reports none.
    w->activated();
    return w.data();
}

} // namespace zelk
