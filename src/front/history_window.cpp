#include "front/history_window.h"

#include "front/history.h"
#include "platform/cp1252.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

QPointer<HistoryWindow>& the_window() {
    static QPointer<HistoryWindow> window;
    return window;
}

constexpr int kHelpContext = 270;

} // namespace

HistoryWindow::HistoryWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("zelk_history");
    setWindowTitle("History");
    setProperty("help_context", kHelpContext);
    setAttribute(Qt::WA_DeleteOnClose);

    list_ = new QComboBox(this);
    list_->setObjectName("Combo1");
    list_->setMinimumWidth(300);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* caption = new QLabel("&Dataset", this);
    caption->setBuddy(list_);
    auto* note = new QLabel("Removing Datasets from the History List will remove then from the "
                            "Dataset Selector on the Toolbar. It will not delete the Dataset's "
                            "Log File from your Disk. ",
                            this);
    note->setWordWrap(true);
    remove_ = new QPushButton("Remove Selected Dataset from History", this);
    remove_all_ = new QPushButton("Remove all Datasets from History", this);
    exit_ = new QPushButton("Exit", this);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(list_, 1);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addWidget(remove_);
    layout->addWidget(remove_all_);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(exit_);
    layout->addLayout(bottom);

    connect(remove_, &QPushButton::clicked, this, [this] {
        history_remove_selected(list_->currentIndex() + 1);
        reload();
    });
    connect(remove_all_, &QPushButton::clicked, this, [this] {
        history_remove_all();
        reload();
    });
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);
    connect(list_, &QComboBox::customContextMenuRequested, this, &HistoryWindow::reload);
    reload();
}

void HistoryWindow::reload() {
    list_->clear();
    for (const QByteArray& name : history_list())
        list_->addItem(from_cp1252(name));
    list_->setCurrentIndex(int(history_list_position()) - 1);
}

bool HistoryWindow::event(QEvent* event) {
    // Another window took the focus: the window goes (not while its own list pops up).
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<HistoryWindow>(this)] {
                if (self && !self->isActiveWindow()) self->close();
            },
            Qt::QueuedConnection);
    }
    return QDialog::event(event);
}

HistoryWindow* open_zelk_history() {
    QPointer<HistoryWindow>& window = the_window();
    if (!window) window = new HistoryWindow;
    window->reload();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace zelk
