// The Transporter Control window: the transporter's record, its port Comm1 to Comm4 and the
// port search, against scripted devices on pseudo-terminals.
#include "app/openers.h"
#include "app/publics.h"
#include "datasets/dataset_texts.h"
#include "datasets/palm/transporter_window.h"
#include "logger_model/logger_texts.h"
#include "palm_fixture.h"
#include "views/battery_widget.h"
#include "views/views_openers_ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Operates the Transporter Control window against four ports: port 1 has a device path that does
// not exist, and ports 2 to 4 each lead to a scripted peer. The constructor sets the options and
// device paths first, because the window opens the stored transporter port as it appears. Tests
// then click its controls and compare the labels with the stored options, the publics and the one
// shared comm port. The destructor closes the window and the port before the application they use
// is destroyed.
class TransporterTest : public ::testing::Test {
  protected:
    TransporterTest() {
        store_ = std::make_unique<StoreApp>(root_.path(), std::make_unique<ScaledClock>());
        app().tables().replace("options", "baudrate1", 5.0);
        app().tables().replace("options", "commport", 1.0);
        // Differs from the logger's port above, so a test can tell which of the two options was
        // used or changed.
        app().tables().replace("options", "trans_port", 2.0);
        register_views_openers(openers()); // the battery indicator
        LinkSettings& settings = link_context().settings;
        settings.set_comm_device_path(1, root_.path() + "/no-such-port");
        for (int n = 2; n <= 4; ++n) {
            // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
            // cannot be used in a constructor.
            EXPECT_TRUE(peers_[n - 2].open()) << peers_[n - 2].error_text().toStdString();
            settings.set_comm_device_path(n, peers_[n - 2].slave_path());
        }
    }
    ~TransporterTest() override {
        // The pointer is null if the window has already closed and deleted itself.
        if (window_) window_->close();
        link_context().comm().close();
        store_.reset();
        // The temporary folder is removed after this body, when the members are destroyed, and the
        // process must not still have it as its current folder.
        QDir::setCurrent(start_folder_);
    }

    App& app() { return store_->app(); }
    Publics& publics() { return app().publics; }
    // Valid for ports 2 to 4 only; port 1 has no peer and would index outside the array.
    PalmPeer& peer(int port) { return peers_[port - 2]; }
    CommPort& comm() { return link_context().comm(); }
    double option(const char* name) { return app().tables().field("options", name).toDouble(); }
    bool window_open() { return find_zelk_transporter() != nullptr; }
    ZelkTransporter& open() {
        // The reference returned lasts until the window is closed and its deletion has run in the
        // event loop.
        window_ = open_zelk_transporter();
        return *window_;
    }

    // Declared before store_ so that it records the folder as it was before the application
    // starts.
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    std::unique_ptr<StoreApp> store_;
    std::array<PalmPeer, 3> peers_; // ports 2, 3 and 4
    QPointer<ZelkTransporter> window_;
};

TEST_F(TransporterTest, OpeningShowsTheRecordAndOpensTheTransporterPort) {
    Tables& t = store_->tables();
    // The tables are filled before open(), so the window has these values to show from the start.
    t.go("transport_master", 1);
    t.replace("transport_master", "firmware", 2.5);
    t.replace("transport_master", "serialnum", QByteArray("0000042"));
    t.replace("transport_master", "user", QByteArray("Van 1"));
    t.append_blank("transport_loggers");
    t.replace("transport_loggers", "logtype", 60.0);
    t.replace("transport_loggers", "serialnum", QByteArray("0001234"));
    t.replace("transport_loggers", "logstatus", 1.0);
    t.replace("transport_loggers", "totsamples", 812.0);

    ZelkTransporter& w = open();
    EXPECT_EQ(w.windowTitle(), "Transporter Control ");
    EXPECT_EQ(w.firmware()->text(), "2.5");
    EXPECT_TRUE(w.firmware()->isReadOnly());
    EXPECT_EQ(w.serial_number()->text(), "0000042");
    EXPECT_TRUE(w.serial_number()->isReadOnly());
    EXPECT_EQ(w.transporter_id()->text(), "Van 1");
    EXPECT_FALSE(w.transporter_id()->isReadOnly());
    auto* battery = qobject_cast<Batstat*>(w.batstat());
    // The cast gives null if the widget is of another class, and the next line would then
    // dereference it.
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->devicetype(), BatteryDevice::Transporter);
    EXPECT_TRUE(w.port_option(1)->isChecked()); // whatever the stored port
    // Automatic connection is held off while the window has the port; Exit turns it on again and
    // starts the timer once.
    EXPECT_FALSE(publics().autoconnect);
    EXPECT_TRUE(comm().is_open());
    EXPECT_EQ(comm().port(), 2);
    EXPECT_EQ(comm().settings(), "115200,n,8,1");

    QTableWidget* g = w.grid();
    ASSERT_EQ(g->rowCount(), 1);
    // Two empty texts would compare equal in the grid checks below, so the expected ones are shown
    // to hold something first.
    ASSERT_FALSE(logtypetext(60).trimmed().isEmpty());
    ASSERT_FALSE(statustext(1).trimmed().isEmpty());
    EXPECT_EQ(g->item(0, 0)->text().toLatin1(), logtypetext(60).trimmed());
    EXPECT_EQ(g->item(0, 1)->text(), "0001234");
    EXPECT_EQ(g->item(0, 3)->text().toLatin1(), statustext(1).trimmed());
    EXPECT_EQ(g->item(0, 4)->text(), "812");

    // The five transporter commands send nothing; the ID typed is kept.
    for (QPushButton* b : w.inert_buttons()) {
        EXPECT_TRUE(b->isEnabled());
        b->click();
    }
    w.transporter_id()->setText("Van 2");
    // setText() does not emit editingFinished, so the signal is sent by hand to have the ID
    // stored. The second window reads it back at the end.
    emit w.transporter_id()->editingFinished();
    // Lets the peer's notifier read anything that was sent; without this the next check would pass
    // even if bytes were on their way.
    pump_events();
    EXPECT_TRUE(peer(2).received.isEmpty());
    const int timer_starts = store_->display.timer1_starts;
    w.exit_button()->click();
    EXPECT_TRUE(publics().autoconnect);
    EXPECT_EQ(store_->display.timer1_starts, timer_starts + 1);
    EXPECT_TRUE(comm().is_open()); // the port stays as the window left it

    EXPECT_FALSE(window_open());
    ZelkTransporter& again = open();
    EXPECT_NE(&again, &w);
    EXPECT_TRUE(window_open());
    EXPECT_EQ(again.transporter_id()->text(), "Van 2");
}

TEST_F(TransporterTest, ChoosingAPortStoresItAndOpensItAt115200) {
    ZelkTransporter& w = open();
    w.port_option(3)->click();
    EXPECT_EQ(option("trans_port"), 3);
    EXPECT_EQ(option("commport"), 1); // the logger's own port stays
    EXPECT_TRUE(comm().is_open());
    EXPECT_EQ(comm().port(), 3);
    EXPECT_EQ(comm().settings(), "115200,n,8,1");
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(publics().sys_status, "Comm Port Setup Successful");

    w.port_option(1)->click(); // no such port
    // The choice is stored although the port cannot be opened, and port 3 does not stay open in
    // its place.
    EXPECT_EQ(option("trans_port"), 1);
    EXPECT_FALSE(comm().is_open());
    EXPECT_TRUE(publics().comm_port_in_use);
    EXPECT_EQ(publics().sys_status, "The Selected Comm Port is not available on this Computer");
}

TEST_F(TransporterTest, SearchChoosesTheLastPortThatAnswers) {
    // Port 3 opens but stays silent, which sets "OK No Logger Found" apart from the "Not
    // Available" of port 1.
    peer(3).answers = false;
    ZelkTransporter& w = open();
    // A port chosen while the search pings does not reopen the port under it.
    QTimer::singleShot(0, &w, [&w] { w.port_option(3)->click(); });
    // The click returns only when the search has ended; the timer above fires while it handles
    // events.
    w.auto_seek()->click();
    EXPECT_EQ(w.port_result(1)->text(), "Not Available");
    EXPECT_EQ(w.port_result(2)->text(), "OK Logger Found");
    EXPECT_EQ(w.port_result(3)->text(), "OK No Logger Found");
    // Ports 2 and 4 both answer. The search does not stop at the first, so 4 is the one chosen and
    // stored.
    EXPECT_EQ(w.port_result(4)->text(), "OK Logger Found");
    EXPECT_TRUE(w.port_option(4)->isChecked());
    EXPECT_EQ(option("trans_port"), 4);
    EXPECT_EQ(comm().port(), 4);
    EXPECT_TRUE(comm().is_open());
    EXPECT_EQ(comm().settings(), "115200,n,8,1");
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_TRUE(peer(2).received.contains('X'));
}

TEST_F(TransporterTest, ExitDuringTheSearchClosesTheWindowWhenTheSearchEnds) {
    ZelkTransporter& w = open();
    QTimer::singleShot(0, &w, [&w] { w.exit_button()->click(); });
    // Tells later whether the window was deleted, when `w` itself may no longer be used.
    QPointer<ZelkTransporter> guard(&w);
    w.auto_seek()->click(); // a close meanwhile waits for the search to end
    // A result for port 4 proves that the search ran to its end. The label can still be read
    // because the deletion waits for the events pumped below.
    EXPECT_EQ(w.port_result(4)->text(), "OK Logger Found");
    EXPECT_FALSE(w.isVisible());
    pump_events();
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(window_open());
}

TEST_F(TransporterTest, SearchWithoutAnswerLeavesTheOptionAndTheLastPort) {
    for (int n = 2; n <= 4; ++n)
        peer(n).answers = false;
    ZelkTransporter& w = open();
    w.auto_seek()->click();
    // With no answer, the stored port and the marked button keep their values, yet the comm port
    // stays on the last one tried. The three can therefore name different ports: 2, 1 and 4.
    EXPECT_EQ(option("trans_port"), 2);
    EXPECT_TRUE(w.port_option(1)->isChecked());
    EXPECT_EQ(comm().port(), 4);
    EXPECT_TRUE(comm().is_open());
    // A pseudo-terminal has no DSR line: the loop-back test fails and the ping runs at 9600.
    EXPECT_EQ(comm().settings(), "9600,n,8,1");
    EXPECT_FALSE(publics().comm_port_in_use);

    // Port 4 gone: the search ends with the port closed.
    link_context().settings.set_comm_device_path(4, root_.path() + "/gone");
    // The same window searches again and replaces the earlier results. Ports 2 and 3 can still be
    // opened, but neither is returned to when the last one fails.
    w.auto_seek()->click();
    EXPECT_EQ(w.port_result(4)->text(), "Not Available");
    EXPECT_FALSE(comm().is_open());
}

} // namespace
} // namespace zelk::test
