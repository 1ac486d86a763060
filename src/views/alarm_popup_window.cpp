/*
 * Builds the alarm pop-up window, wires its buttons to the alarm logic and supplies the bell that
 * makes the sound. Activating the window starts the sound, and the window deletes itself once
 * closed. No list of pop-ups is kept: they are found again among the top-level widgets by type,
 * object name and visibility, so the name given in the constructor and the one searched for must
 * agree.
 */
#include "views/alarm_popup_window.h"

#include "app/app.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSoundEffect>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Null when no top-level widget bears the name; the pop-up is then not moved at all.
QWidget* program_main_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "zelk_main") return w;
    return nullptr;
}

QByteArray alarm_name(int output) {
    return app()
        .tables()
        .field("master", output == 2 ? "alarm2name" : "alarm1name")
        .toByteArray()
        .trimmed();
}

} // namespace

struct SoundEffectBell::Player {
    QSoundEffect effect;
};

SoundEffectBell::SoundEffectBell() : player_(std::make_unique<Player>()) {}
// Defaulted here, where Player is a complete type; unique_ptr could not delete it from the header.
SoundEffectBell::~SoundEffectBell() = default;

// Called before every alarm ring, so the clip is loaded again only when the path differs.
void SoundEffectBell::set_sound(const QString& wav_path) {
    const QUrl url = QUrl::fromLocalFile(wav_path);
    if (player_->effect.source() != url) player_->effect.setSource(url);
    custom_ = true;
}

// Only the flag changes: the clip stays loaded for the next alarm ring.
void SoundEffectBell::set_default() {
    custom_ = false;
}

// An alarm whose clip failed to load falls back to the system beep instead of staying silent.
void SoundEffectBell::ring() {
    if (custom_ && player_->effect.status() != QSoundEffect::Error)
        player_->effect.play();
    else
        QApplication::beep();
}

AlarmPopup::AlarmPopup(int output, const QByteArray& alarm_text, QWidget* main_window)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      logic_(output) {
    // Must come before the first activation, which would otherwise ring the silent bell.
    if (!has_alarm_bell()) set_alarm_bell(std::make_shared<SoundEffectBell>());
    // Taken from the logic, which turns any output but 2 into 1, so name, colour and position
    // match its behaviour.
    const int n = logic_.output();
    setObjectName(n == 2 ? "alarm2" : "alarm1");
    setWindowTitle("Alarm");
    setAttribute(Qt::WA_DeleteOnClose);
    const Rgb bg = alarm_popup_look(n).background;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(bg.red, bg.green, bg.blue));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* name = new QLabel(from_cp1252(alarm_name(n)), this);
    name->setObjectName("alarmname");
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(from_cp1252(alarm_text), this);
    text->setObjectName("alarmtext");
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);

    auto* quit = new QPushButton("Quit", this);
    auto* reset = new QPushButton("Reset Logger Alarm", this);
    auto* disable = new QPushButton("Disable Computer Alarm", this);
    auto* mute = new QPushButton(this);
    quit->setObjectName("quit");
    reset->setObjectName("reset");
    disable->setObjectName("disable");
    mute->setObjectName("mute");
    mute->setIcon(style()->standardIcon(QStyle::SP_MediaVolumeMuted)); // "nospeaker.ico"
    mute->setAccessibleName("Mute");
    mute->setToolTip("Mute");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(quit);
    buttons->addWidget(reset);
    buttons->addWidget(disable);
    buttons->addStretch();
    buttons->addWidget(mute);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(text);
    layout->addLayout(buttons);
    setFixedWidth(kAlarmPopupWidth);
    // Comes after the width is fixed, so the height suits the alarm text as wrapped at that width.
    adjustSize();

    if (!main_window) main_window = program_main_window();
    if (main_window) move(alarm_popup_position(n, main_window->frameGeometry()));

    connect(quit, &QPushButton::clicked, this, [this] {
        // Silenced before closing, since close() alone would leave the shared bell set to the
        // alarm sound.
        logic_.quit();
        close();
    });
    connect(reset, &QPushButton::clicked, this, [this] { logic_.reset_logger_alarm(); });
    connect(disable, &QPushButton::clicked, this, [this] { logic_.disable_computer_alarm(); });
    connect(mute, &QPushButton::clicked, this, [this] { logic_.mute(); });
}

void AlarmPopup::close_by_display() {
    logic_.closed_by_display();
    close();
}

// ActivationChange also arrives when the window loses activation, hence the second test. A muted
// pop-up starts sounding again when it is next activated.
void AlarmPopup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) logic_.activated();
    QWidget::changeEvent(event);
}

AlarmPopup* open_alarm_popup(int output, const QByteArray& alarm_text) {
    auto* popup = new AlarmPopup(output, alarm_text);
    popup->show();
    popup->raise();
    popup->activateWindow();
    return popup;
}

// The visibility test leaves out pop-ups that are closed but still waiting for their deletion.
QList<AlarmPopup*> open_alarm_popups(int output) {
    QList<AlarmPopup*> found;
    const QString name = output == 2 ? "alarm2" : "alarm1";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* popup = qobject_cast<AlarmPopup*>(w);
            popup && popup->objectName() == name && popup->isVisible())
            found << popup;
    return found;
}

// Deletion on close is deferred to the event loop, so the pointers in the list stay valid until
// the loop has ended.
void close_alarm_popups(int output) {
    for (AlarmPopup* popup : open_alarm_popups(output))
        popup->close_by_display();
}

} // namespace zelk
