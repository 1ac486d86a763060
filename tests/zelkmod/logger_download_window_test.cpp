// The second viewer reading a logger as a newcomer does: a fresh start shows an empty list that
// says how datasets come, "New / Update Data" reads the simulated logger behind the USB cable
// into a dataset of its own, a second press adds the new samples to it, another logger gets a
// dataset of its own, and the right button reads every sample anew.
#include "download_sim.h"
#include "fake_ftdi_driver.h"
#include "link/link_context.h"
#include "link/usb_cable.h"
#include "logger_images.h"
#include "output/picture_button_widget.h"
#include "zelk2_window_fixture.h"
#include "zelkmod/button_bars_widget.h"
#include "zelkmod/selectors_widget.h"
#include "zelkmod/small_controls.h"
#include "zelkmod/zelk2_download.h"
#include "zelkmod/zelk2_main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace zelk::test {
namespace {

class LoggerDownloadTest : public Zelk2WindowTest {
  protected:
    LoggerDownloadTest() {
        logger_.set_clock([this] { return clock_->elapsed_ms(); });
        logger_.set_parameter_timeout_ms(800);
        logger_.set_page(2, cal_page("Air Temp"));
        driver_->devices = {{"FT123456", "KWC1USB"}};
        driver_->logger = &logger_;
        link_context().usb().set_driver(driver_);
    }
    // The logger has logged samples 1 .. last under `serial` and trip `trips`.
    void logged(qint64 last, qint64 serial = 1234, int trips = 1) {
        Type60Logger::log(logger_, 1, last);
        QByteArray image = Type60Logger::image(last);
        image[2] = char(serial & 0xff);
        image[3] = char((serial >> 8) & 0xff);
        image[4] = char((serial >> 16) & 0xff);
        image[16] = char(trips);
        logger_.set_config_image(image);
    }
    zelk2_main& open_host() {
        host_ = std::make_unique<zelk2_main>();
        host_->show();
        return *host_;
    }
    static void press(lbutt* button, Qt::MouseButton which) {
        QTest::mouseClick(button, which);
        QApplication::processEvents();
    }
    // The samples of a dataset's sample table: numbers and the first reading.
    static std::vector<std::pair<qint64, double>> samples_of(const QByteArray& descript) {
        std::vector<std::pair<qint64, double>> out;
        dbf::Table t;
        EXPECT_TRUE(t.open(sample_table_path(descript), dbf::OpenMode::ReadOnly));
        t.scan([&](const dbf::RecordView& r) {
            out.emplace_back(r.value("sam_num").integer(), r.number(4));
            return true;
        });
        return out;
    }

    sim::SimLogger logger_{60};
    std::shared_ptr<FakeFtdiDriver> driver_ = std::make_shared<FakeFtdiDriver>();
    std::unique_ptr<zelk2_main> host_;
};

TEST_F(LoggerDownloadTest, AFreshStartSaysHowDatasetsComeAndTheLoggerBecomesOne) {
    zelk2_main& w = open_host();
    EXPECT_EQ(w.dataset_grid1->list->rowCount(), 0);
    ASSERT_TRUE(w.dataset_grid1->empty_hint->isVisible());
    EXPECT_TRUE(w.dataset_grid1->empty_hint->text().contains("New / Update Data"));
    save_shot(w.grab(), "zelk2_fresh_start");

    logged(30);
    w.link_usb->click();
    EXPECT_EQ(zelk2_link().kind, Zelk2LinkKind::Usb);
    press(w.loggerbuttons1->newdata, Qt::LeftButton);
    ASSERT_EQ(w.dataset_grid1->list->rowCount(), 1) << display_.boxes.size();
    EXPECT_FALSE(w.dataset_grid1->empty_hint->isVisible());
    const QByteArray name = "ZN-5 SN0001234 Trip1";
    EXPECT_EQ(w.dataset_grid1->list->item(0, 0)->text().trimmed(), QString::fromLatin1(name));
    dbf::Table& m1 = table("master1");
    ASSERT_EQ(m1.reccount(), 1);
    m1.go(1);
    EXPECT_EQ(m1.get("serialnum").text().trimmed(), "0001234");
    EXPECT_EQ(m1.get("trips").integer(), 1);
    EXPECT_EQ(m1.get("period").integer(), Type60Logger::kPeriod);
    EXPECT_EQ(m1.get("totsamples").integer(), 30);
    const QByteArray key = m1.get("sync").text().trimmed();
    EXPECT_FALSE(key.isEmpty());
    for (const char* alias : {"master2", "master3"}) {
        ASSERT_EQ(table(alias).reccount(), 1) << alias;
        table(alias).go(1);
        EXPECT_EQ(table(alias).get("sync").text().trimmed(), key) << alias;
    }
    // Channel 1 logs Point, channel 2 Average and Maximum.
    table("master2").go(1);
    EXPECT_EQ(table("master2").get("C01long").text().trimmed(), "Air Temp");
    EXPECT_EQ(quint8(table("master2").get("C01mode").text().at(0)), 0x10);
    EXPECT_EQ(quint8(table("master2").get("C02mode").text().at(0)), 0xA0);
    const auto rows = samples_of(name);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows.front().first, 1);
    EXPECT_EQ(rows.back().first, 30);
    // Loaded and shown: its samples are the work table's.
    EXPECT_EQ(zelk2().dataset.sample_count(), 30);
    EXPECT_EQ(w.logger_status1->serial->text().trimmed(), "0001234");
    save_shot(w.grab(), "zelk2_logger_read");

    // The next press adds what was logged since.
    logged(45);
    press(w.loggerbuttons1->newdata, Qt::LeftButton);
    EXPECT_EQ(m1.reccount(), 1);
    EXPECT_EQ(samples_of(name).size(), 45u);
    EXPECT_EQ(samples_of(name).back().first, 45);
    EXPECT_TRUE(w.dl_process1->last.message.contains("15 samples added"))
        << w.dl_process1->last.message.data();

    // Another logger: a dataset of its own; the first keeps its samples.
    logged(12, 4321, 2);
    press(w.loggerbuttons1->newdata, Qt::LeftButton);
    EXPECT_EQ(m1.reccount(), 2);
    EXPECT_EQ(samples_of("ZN-5 SN0004321 Trip2").size(), 12u);
    EXPECT_EQ(samples_of(name).size(), 45u);
    EXPECT_NE(table("master1").get("sync").text(), key);

    // The right button takes every sample the logger holds anew.
    press(w.loggerbuttons1->newdata, Qt::RightButton);
    EXPECT_EQ(m1.reccount(), 2);
    EXPECT_EQ(samples_of("ZN-5 SN0004321 Trip2").size(), 12u);
    EXPECT_TRUE(display_.boxes.empty()) << display_.boxes.front().text.data();
}

TEST_F(LoggerDownloadTest, ALoggerThatDoesNotAnswerKeepsNothingAndSaysWhy) {
    zelk2_main& w = open_host();
    logged(10);
    driver_->devices.clear(); // no cable
    w.link_usb->click();
    press(w.loggerbuttons1->newdata, Qt::LeftButton);
    EXPECT_EQ(table("master1").reccount(), 0);
    ASSERT_FALSE(display_.boxes.empty());
    EXPECT_EQ(display_.boxes.back().title, "New / Update Data");
    EXPECT_TRUE(display_.boxes.back().text.startsWith("No data was read"))
        << display_.boxes.back().text.data();
    EXPECT_TRUE(w.dataset_grid1->empty_hint->isVisible());
}

} // namespace
} // namespace zelk::test
