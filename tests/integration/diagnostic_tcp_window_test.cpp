// The TCP link as a technician reaches it: the toolbar's diagnostic button opens the Diagnostic
// window, its "TCP/IP Control Test" opens the TCP window, the address is typed and Connect
// pressed; then the toolbar downloads the simulated logger behind its loopback port and saves.
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "datasets/dataset_hooks.h"
#include "download_sim.h"
#include "front/main_toolbar_widget.h"
#include "link/tcp_window.h"
#include "logger_images.h"
#include "production/diagnostic_window.h"
#include "sim_tcp_server.h"
#include "window_fixture.h"

#include <QPushButton>
#include <QTabWidget>

namespace zelk::test {
namespace {

using M = ToolbarMember;

class DiagnosticTcpTest : public WindowTest {
  protected:
    DiagnosticTcpTest() : WindowTest(true) {
        install_all(app());
        // The test answers the questions and the file dialogs itself.
        app().set_dialogs(&dialogs_);
        dataset_hooks().choose_file = [this](const FileRequest& r) {
            requests_.push_back(r);
            return publics().folder_data + "by_hand.Zelk7DS";
        };
        publics().delaybeforecharsend = 0;
        logger_.set_page(2, cal_page("Air Temp"));
        Type60Logger::log(logger_, 1, 100);
        logger_.set_config_image(Type60Logger::image(100));
    }
    template <class W> W* top_level() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
        return nullptr;
    }

    sim::SimLogger logger_{60};
    sim::SimTcpServer server_{logger_};
    std::vector<FileRequest> requests_;
};

TEST_F(DiagnosticTcpTest, ConnectDownloadAndSaveOverTcpFromTheDiagnosticWindow) {
    ASSERT_TRUE(server_.listen(0)) << server_.error_text().toStdString();
    MainWindow& w = open_window();
    toolbar_state().show_diagnostic();
    w.toolbar()->action(M::diagnostic)->trigger();
    auto* diagnostic = top_level<DiagnosticWindow>();
    ASSERT_TRUE(diagnostic);
    EXPECT_EQ(diagnostic->windowTitle(), "Diagnostic");
    // A second press brings the same window forward.
    w.toolbar()->action(M::diagnostic)->trigger();
    EXPECT_EQ(top_level<DiagnosticWindow>(), diagnostic);

    diagnostic->pages()->setCurrentIndex(2);
    QPushButton* tcp_button = diagnostic->button(2, "TCP/IP Control Test");
    ASSERT_TRUE(tcp_button && tcp_button->isEnabled());
    QTest::mouseClick(tcp_button, Qt::LeftButton);
    auto* tcp = top_level<TcpWindow>();
    ASSERT_TRUE(tcp);
    tcp->address_box()->clear();
    QTest::keyClicks(tcp->address_box(), "127.0.0.1");
    tcp->port_box()->clear();
    QTest::keyClicks(tcp->port_box(), QString::number(server_.port()));
    QTest::mouseClick(tcp->command1(), Qt::LeftButton);
    ASSERT_TRUE(publics().sys_connected) << publics().errormessage.constData();
    EXPECT_EQ(tcp->command1()->text(), "DisConnect");
    EXPECT_EQ(app().transport_kind, TransportKind::Tcp);
    EXPECT_EQ(publics().tcp_remoteport, server_.port());

    QAction* download = w.toolbar()->action(M::acquire);
    ASSERT_TRUE(download->isEnabled());
    download->trigger();
    ASSERT_TRUE(tables().table("active"));
    EXPECT_EQ(tables().table("active")->reccount(), 100);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Pass);
    // The download saved itself under its default name; the user saves under a name of his.
    const QStringList saved = QDir(publics().folder_data).entryList({"*.Zelk7DS"});
    EXPECT_EQ(saved.size(), 1) << saved.join(", ").toStdString();
    w.toolbar()->action(M::save)->trigger();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(publics().folder_data + "by_hand.Zelk7DS"));
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.constData();
}

} // namespace
} // namespace zelk::test
