// The help as the program wires it: F1 in every window it can open shows an installed page (a
// window that opens nothing has said why); every topic the code names has its page, and the
// index lists it; Contents and Index of the Help menu open their pages.
#include "app/help_window.h"
#include "flow/flow_setup.h"
#include "front/main_menu_widget.h"
#include "platform/dbf/table.h"
#include "setup/control_pages.h"
#include "setup/factory_reset.h"
#include "views/layouts/view_layout.h"
#include "window_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Logger Control opens only with a logger connected; its pages' F1 is tested with one
// (tests/setup/logger_control_window_test.cpp).
const QByteArrayList kNeedALogger = {"zelk_control"};

class HelpKeyTest : public WindowTest {
  protected:
    HelpKeyTest() { install_all(app()); }

    static void close_help() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "zelk_help") w->close();
    }
    // F1 as the user presses it: to the widget with the window's focus.
    static QString press_f1(QWidget* window) {
        close_help();
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_F1);
        return shown_help_page();
    }
    // The topics a window and its parts name.
    static QSet<int> topics_in(const QWidget* window) {
        QSet<int> topics;
        QList<const QWidget*> all{window};
        for (const QWidget* w : window->findChildren<QWidget*>())
            all << w;
        for (const QWidget* w : all)
            if (const int t = w->property("help_context").toInt()) topics << t;
        return topics;
    }
    // The windows shown: the top-level ones and those inside the main window.
    QList<QWidget*> windows() const {
        QList<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != window.get()) shown << w;
        for (QMdiSubWindow* sub : window->findChildren<QMdiSubWindow*>())
            if (sub->isVisible()) shown << (sub->widget() ? sub->widget() : sub);
        return shown;
    }
    // Every window but the main one closed, and deleted.
    void close_others() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->close();
        for (QMdiSubWindow* sub : window->findChildren<QMdiSubWindow*>())
            sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    size_t boxes_said() const {
        return boxes.size() + display_.boxes.size() + dialogs_.boxes.size();
    }
};

// The topics named in code tables rather than on windows, and the probes' own.
QSet<int> listed_topics() {
    QSet<int> topics{kControlHelpContext, kPageFrameHelpContext, kFlowSetupHelp, kResetHelpContext};
    for (const ControlPageInfo& page : kControlPages)
        topics << page.help_context;
    for (int viewtype = 1; viewtype <= 6; ++viewtype)
        topics << view_layout(viewtype, QSize(780, 510)).help_topic;
    dbf::Table probes;
    EXPECT_TRUE(probes.open(qEnvironmentVariable("ZELK7_PROGRAM_DIR") + "/probes.dbf"));
    for (qint64 r = 1; r <= probes.reccount(); ++r) {
        probes.go(r);
        if (const int t = int(probes.get("helpidnum").integer())) topics << t;
    }
    return topics;
}

TEST_F(HelpKeyTest, F1InEveryWindowShowsAnInstalledPageAndEveryTopicOnAWindowHasOne) {
    MainWindow& main = open_window();
    EXPECT_EQ(press_f1(&main), help_page_path("108"));

    // An opener that waits in a loop of its own (a modal window, a window it waits for): the
    // watcher presses F1 in the window that came and closes it.
    QSet<QWidget*> before;
    QString waiting_page;
    QByteArray opening;
    QSet<int> topics;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Events let through by an opener that goes on afterwards are not its loop.
        if (QThread::currentThread()->loopLevel() == 0) return;
        QWidget* came = QApplication::activeModalWidget();
        for (QWidget* w : windows())
            if (!came && !before.contains(w)) came = w;
        if (!came || came->objectName() == "zelk_help") return;
        if (waiting_page.isEmpty()) {
            topics += topics_in(came);
            waiting_page = press_f1(came);
        }
        openers().close(opening); // a window that keeps itself open unless told by its name
        came->close();
    });
    watcher.start();

    QStringList nowhere, unexplained;
    int shown = 0;
    for (const QByteArray& name : openers().window_names()) {
        SCOPED_TRACE(name.toStdString());
        waiting_page.clear();
        opening = name;
        const QList<QWidget*> open = windows();
        before = QSet<QWidget*>(open.begin(), open.end());
        const size_t said = boxes_said();
        const QVariant result = openers().run(name);
        auto* w = qobject_cast<QWidget*>(result.value<QObject*>());
        QString page = waiting_page;
        if (page.isEmpty() && w && w->isVisible()) {
            topics += topics_in(w);
            page = press_f1(w);
        }
        if (!page.isEmpty() || (w && w->isVisible())) {
            ++shown;
            if (!QFileInfo::exists(page)) nowhere << name + " (" + page + ")";
        } else if (boxes_said() == said && !kNeedALogger.contains(name)) {
            unexplained << name;
        }
        close_others();
    }
    watcher.stop();
    EXPECT_TRUE(nowhere.isEmpty()) << nowhere.join(", ").toStdString();
    EXPECT_TRUE(unexplained.isEmpty()) << unexplained.join(", ").toStdString();
    EXPECT_GT(shown, 80);

    // The topics the windows carry on their parts (pages, grids, buttons) have pages too.
    QStringList missing;
    for (int t : topics)
        if (!QFileInfo::exists(help_page_path(QString::number(t)))) missing << QString::number(t);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_TRUE(topics.contains(319) &&
                topics.contains(153)); // an options page, an assistant topic
}

TEST_F(HelpKeyTest, EveryTopicTheCodeListsHasItsPageAndTheIndexLinksEveryPage) {
    QFile index(help_page_path("index"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray links = index.readAll();
    QStringList missing, unindexed;
    for (int t : listed_topics()) {
        const QString page = help_page_path(QString::number(t));
        if (!QFileInfo::exists(page)) missing << QString::number(t);
    }
    for (const QFileInfo& page : QDir(QFileInfo(index).path()).entryInfoList({"*.html"})) {
        bool number = false;
        page.baseName().toInt(&number);
        if (number && !links.contains("href=\"" + page.fileName().toLatin1() + "\""))
            unindexed << page.fileName();
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_TRUE(unindexed.isEmpty()) << unindexed.join(", ").toStdString();
    EXPECT_GT(listed_topics().size(), 80); // the probes' notes among them
}

TEST_F(HelpKeyTest, ContentsAndIndexOfTheHelpMenuOpenTheirPages) {
    MainWindow& w = open_window();
    for (const auto& [bar, page] : {std::pair{1, "contents"}, std::pair{2, "index"}}) {
        close_help();
        w.main_menu()->bar_action(5, bar)->trigger();
        EXPECT_EQ(shown_help_page(), help_page_path(page));
        EXPECT_TRUE(QFileInfo::exists(help_page_path(page)));
    }
}

} // namespace
} // namespace zelk::test
