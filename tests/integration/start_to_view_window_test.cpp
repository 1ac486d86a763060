// The first job of the program, driven through its windows as a user drives them: connect a
// logger on the USB cable from the main window's connection panel, set its period and start
// option on the Logger Control window and start it, let it log, download on the Download page,
// save from the toolbar and open a values view, whose samples carry the times that were set.
#include "app/publics.h"
#include "datasets/dataset_hooks.h"
#include "download_sim.h"
#include "fake_ftdi_driver.h"
#include "front/connection_panel_widget.h"
#include "front/main_toolbar_widget.h"
#include "link/usb_cable.h"
#include "logger_images.h"
#include "logger_model/config_image.h"
#include "setup/download_page_widget.h"
#include "setup/logger_control_window.h"
#include "setup/setup_openers_ui.h"
#include "setup/start_page_widget.h"
#include "setup/status_page_widget.h"
#include "views/layouts/view_openers_ui.h"
#include "views/layouts/view_window.h"
#include "views/view_data.h"
#include "views/view_rows.h"
#include "window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

class StartToViewTest : public WindowTest {
  protected:
    StartToViewTest() {
        register_setup_openers(openers());
        register_layouts_openers(openers());
        option("autoctrl", true);
        logger.set_clock([this] { return clock_->elapsed_ms(); });
        logger.set_config_image(Type60Logger::image(0, 0x40)); // stopped, nothing logged
        logger.set_page(2, cal_page("Air Temp"));
        driver->devices = {{"FT1", "KWC1USB"}};
        driver->logger = &logger;
        link_context().usb().set_driver(driver);
        dataset_hooks().choose_file = [this](const FileRequest&) {
            return publics().folder_data + "River.Zelk7DS";
        };
    }
    ~StartToViewTest() override { driver->logger = nullptr; }

    // The logger logs samples 1..n as the start left it: four bytes a sample (channel 1 Point
    // as two bytes, channel 2 Average and Maximum), running to full.
    void let_it_log(qint64 n) {
        QByteArray samples;
        for (qint64 k = 1; k <= n; ++k)
            samples += le(1000 + k, 2) + char(k) + char(2 * k);
        logger.write_ring(Type60Logger::kFirstDataPage, Type60Logger::kDataPages, 1, samples);
        QByteArray p0 = logger.page(0);
        p0[off::kLogstatus] = char(0x41);
        put(p0, off::kTotsamples, le(n, 4));
        logger.set_page(0, p0);
    }

    sim::SimLogger logger{60};
    std::shared_ptr<FakeFtdiDriver> driver = std::make_shared<FakeFtdiDriver>();
};

TEST_F(StartToViewTest, ConnectStartLogDownloadSaveAndView) {
    MainWindow& main = open_window();
    main.connection_panel()->connect_button()->click();
    ASSERT_TRUE(publics().sys_connected) << publics().errormessage.data();
    ZelkControl* control = find_zelk_control();
    ASSERT_TRUE(control); // opened after the connection
    for (int n : {2, 3})
        EXPECT_TRUE(unlabelled_inputs(control->page(n)).isEmpty())
            << n << unlabelled_inputs(control->page(n)).join(',').toStdString();

    // Start Logger: 30 s a sample, from the start moment the option offers (a minute on).
    control->Pageframe1()->setCurrentIndex(1);
    StartLoggerPage* start = control->Page2();
    start->speriod()->setTime(QTime(0, 0, 30));
    start->start_button(StartOption::OnTime)->click();
    const QDateTime chosen = whole_second(start->timetostart()->dateTime());
    EXPECT_NEAR(clock_->now().secsTo(chosen), 60, 1);
    start->start_logger_button()->click();
    const QString status = main.status_label()->text();
    EXPECT_TRUE(status.endsWith("Logger Started")) << status.toStdString();
    ASSERT_EQ(find_zelk_control(), control);
    EXPECT_EQ(control->Page1()->field("period"), "00:00:30");
    EXPECT_EQ(control->Page1()->field("start"), app().environment.date_time.datetime_text(chosen));
    EXPECT_EQ(control->Page1()->field("trips"), "2");

    // Twenty samples later, the Download page fetches them.
    clock_->advance(60000 + 20 * 30000);
    let_it_log(20);
    control->Pageframe1()->setCurrentIndex(2);
    DownloadPage* download = control->Page3();
    EXPECT_EQ(download->to()->value(), 20);
    download->download_button()->click();
    ASSERT_EQ(tables().reccount("active"), 20) << main.status_label()->text().toStdString()
                                               << (boxes.empty() ? "" : boxes.back().text.data());

    // Saved from the toolbar, then seen in a values view.
    main.toolbar()->action(ToolbarMember::save)->trigger();
    EXPECT_TRUE(QFileInfo::exists(publics().folder_data + "River.Zelk7DS"));
    EXPECT_TRUE(registry_names().contains("River")) << registry_names().join(',').data();
    main.toolbar()->action(ToolbarMember::Command1)->trigger();
    ASSERT_FALSE(publics().dataview.empty());
    auto* view = qobject_cast<ViewWindow*>(publics().dataview.front().data());
    ASSERT_TRUE(view) << main.status_label()->text().toStdString();
    ViewRows& rows = view->data().rows();
    ASSERT_EQ(view->data().props().totalsamples, 20);
    for (qint64 r = 1; r <= 20; ++r) {
        EXPECT_EQ(rows.sample(r), r);
        const QDateTime at = rows.datetime(r), set = chosen.addSecs(30 * (r - 1));
        EXPECT_EQ(at.date(), set.date()) << r;
        EXPECT_EQ(at.time(), set.time()) << r;
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front().title.data() << ": " << boxes.front().text.data();
}

} // namespace
} // namespace zelk::test
