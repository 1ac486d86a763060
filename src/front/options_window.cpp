/*
 * Builds the tabbed options window and gives the program one shared way to reach it.
 * open_zelk_option() creates the window, or raises the one still open, and remembers it in a
 * QPointer that turns null once closing has deleted the window. The constructor puts one page
 * object in each tab, and from then on a tab change calls that page's shown(), so a page refreshes
 * as it comes to the front. Tab positions double as OptionsPage values throughout.
 */
#include "front/options_window.h"

#include "front/main_window.h"

#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

QPointer<OptionsWindow>& the_window() {
    static QPointer<OptionsWindow> window;
    return window;
}

constexpr int kWindowHelp = 275;

} // namespace

void close_program_window(QWidget* window) {
    if (!window) return;
    // Inside an MDI area the widget's parent is its QMdiSubWindow, so the frame is closed along
    // with its content; a free-standing window is closed directly.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

OptionsWindow::OptionsWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("zelk_option");
    setWindowTitle("Options");
    setProperty("help_context", kWindowHelp);
    // Deletion on close is what empties the shared QPointer, so the next opening builds a new
    // window.
    setAttribute(Qt::WA_DeleteOnClose);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("pageframe");
    // Help contexts of the pages; the Program page has none of its own.
    const std::pair<const char*, int> pages[] = {
        {"Units", 319}, {"Formats", 320}, {"Limits", 322}, {"Graph", 321},           {"Comms", 323},
        {"Pager", 324}, {"Reports", 325}, {"Time", 326},   {"Program", kWindowHelp},
    };
    // The order must match both pages[] and the OptionsPage enum: Limits is 2, so LimitsPage has
    // to be the third entry.
    OptionsPageBase* made[] = {new UnitsPage,   new FormatsPage, new LimitsPage,
                               new GraphPage,   new CommsPage,   new PagerPage,
                               new ReportsPage, new TimePage,    new ProgramPage};
    for (size_t i = 0; i < std::size(made); ++i) {
        made[i]->setProperty("help_context", pages[i].second);
        made[i]->setObjectName(QStringLiteral("page_%1").arg(QString::fromLatin1(pages[i].first)));
        tabs_->addTab(made[i], QString::fromLatin1(pages[i].first));
    }
    // Connected after the tabs are added, so the change to index 0 made by the first addTab() does
    // not reach this handler.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* p = qobject_cast<OptionsPageBase*>(tabs_->widget(index))) {
            setProperty("help_context", p->property("help_context"));
            p->shown();
        }
    });

    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("ok");
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { close_program_window(this); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);

    // The first page is therefore filled by hand.
    page(OptionsPage::Units)->shown();
}

OptionsPageBase* OptionsWindow::page(OptionsPage which) const {
    return static_cast<OptionsPageBase*>(tabs_->widget(int(which)));
}

void OptionsWindow::show_page(OptionsPage which) {
    // setCurrentIndex() emits nothing when the index stays the same, so the current page is
    // refreshed directly; otherwise the signal handler does it.
    if (tabs_->currentIndex() == int(which))
        page(which)->shown();
    else
        tabs_->setCurrentIndex(int(which));
}

OptionsWindow* zelk_option_window() {
    return the_window().data();
}

OptionsWindow* open_zelk_option() {
    QPointer<OptionsWindow>& window = the_window();
    if (window) {
        QWidget* frame = window->parentWidget() ? window->parentWidget() : window.data();
        frame->show();
        frame->raise();
        window->activateWindow();
        return window;
    }
    window = new OptionsWindow;
    if (MainWindow* main = main_window()) {
        QMdiSubWindow* sub = main->add_child(window);
        // Kept on top of the other child windows.
        sub->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        sub->show();
    } else {
        // Changing window flags can hide a widget, so show() comes afterwards.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window->show();
    }
    // Keyboard users start on the page tabs.
    window->pageframe()->tabBar()->setFocus();
    return window;
}

} // namespace zelk
