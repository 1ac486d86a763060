#include "front/info_window.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/publics.h"
#include "front/access_code.h"
#include "front/system_information.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr Qt::WindowFlags kBoxFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                      Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                      Qt::WindowCloseButtonHint;

// The maker's name: a label that answers a click.
class MakerLabel final : public QLabel {
  public:
    MakerLabel(const QString& text, QWidget* parent, std::function<void()> clicked)
        : QLabel(text, parent), clicked_(std::move(clicked)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_();
        QLabel::mouseReleaseEvent(event);
    }

  private:
    std::function<void()> clicked_;
};

template <class T> T* open_once(QPointer<T>& window) {
    if (!window) window = new T;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Closes the dialog once another window has the focus.
void close_when_left(QDialog* dialog, QEvent* event) {
    if (event->type() != QEvent::WindowDeactivate || !dialog->isVisible()) return;
    QMetaObject::invokeMethod(
        dialog,
        [self = QPointer<QDialog>(dialog)] {
            if (self && !self->isActiveWindow()) self->close();
        },
        Qt::QueuedConnection);
}

QString version_short() {
    const QString v = getversion();
    const QStringList parts = v.split('.');
    return parts.size() >= 2 ? parts[0] + "." + parts[1] : v;
}

} // namespace

// --- About -----------------------------------------------------------------------------------

QString AboutDialog::system_information_program() {
    for (const char* program : {"hardinfo", "gnome-system-monitor", "plasma-systemmonitor",
                                "ksysguard", "xfce4-taskmanager", "lshw-gtk"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty()) return path;
    }
    return {};
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent, kBoxFlags) {
    setObjectName("zelk_about");
    setWindowTitle("About ZiziZez Data Management Program");
    setAttribute(Qt::WA_DeleteOnClose);
    logo_.load(app().publics.folder_exe + "zelklogo.jpg");

    auto* title = new QLabel("ZiziZez Data Management Program", this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    title->setFont(big);
    auto* version = new QLabel("Zelk7   Ver " + version_short() + "  (" + getversion() + ")", this);
    maker_ = new MakerLabel("ZiziZez", this, [] { open_zelk_debug(); });
    maker_->setObjectName("maker");
    QFont bold = maker_->font();
    bold.setBold(true);
    maker_->setFont(bold);

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    system_ = new QPushButton("System Information", this);
    info_ = new QPushButton("Zizizez Information", this);
    const QString program = system_information_program();
    system_->setEnabled(!program.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addSpacing(10);
    layout->addWidget(new QLabel("Data management for the ZiziZez data loggers, by", this));
    layout->addWidget(maker_);
    layout->addSpacing(10);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(info_);
    buttons->addWidget(system_);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    if (!logo_.isNull()) resize(logo_.size().expandedTo(sizeHint()));

    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    connect(system_, &QPushButton::clicked, this,
            [program] { QProcess::startDetached(program, {}); });
    connect(info_, &QPushButton::clicked, this, [] { open_zelk_sysinfo(); });
}

void AboutDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (logo_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(rect(), logo_);
}

// --- Password --------------------------------------------------------------------------------

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent, kBoxFlags) {
    setObjectName("zelk_debug");
    setWindowTitle("Password");
    setAttribute(Qt::WA_DeleteOnClose);
    entry_ = new QLineEdit(this);
    entry_->setObjectName("Text1");
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setStyleSheet("lineedit-password-character: 42;");
    auto* label = new QLabel("&Enter Password", this);
    label->setBuddy(entry_);
    ok_ = new QPushButton("OK", this);
    ok_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(entry_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok_);
    layout->addLayout(row);
    resize(280, sizeHint().height());
    entry_->setFocus();
    connect(ok_, &QPushButton::clicked, this, [this] {
        zelk_debug_ok(to_cp1252(entry_->text()));
        close();
    });
}

bool PasswordDialog::event(QEvent* event) {
    close_when_left(this, event);
    return QDialog::event(event);
}

// --- System information ----------------------------------------------------------------------

SysInfoDialog::SysInfoDialog(QWidget* parent) : QDialog(parent, kBoxFlags) {
    setObjectName("zelk_sysinfo");
    setWindowTitle("Zizizez System Information");
    setAttribute(Qt::WA_DeleteOnClose);
    ScreenFacts facts;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        facts.height = s->size().height();
        facts.width = s->size().width();
        facts.video =
            QGuiApplication::platformName() + ", " + QString::number(s->depth()) + " bit colour";
    }
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [text, value] : system_information_lines(facts)) {
        auto* caption = new QLabel(text, this);
        auto* shown = new QLabel(value, this);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(caption, row, 0);
        grid->addWidget(shown, row, 1);
        values_ << shown;
        ++row;
    }
    grid->setColumnStretch(1, 1);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

QLabel* SysInfoDialog::value(int line) const {
    return line >= 1 && line <= values_.size() ? values_[line - 1] : nullptr;
}

AboutDialog* open_zelk_about() {
    static QPointer<AboutDialog> window;
    return open_once(window);
}

PasswordDialog* open_zelk_debug() {
    static QPointer<PasswordDialog> window;
    PasswordDialog* d = open_once(window);
    d->entry()->setFocus();
    return d;
}

SysInfoDialog* open_zelk_sysinfo() {
    static QPointer<SysInfoDialog> window;
    return open_once(window);
}

} // namespace zelk
