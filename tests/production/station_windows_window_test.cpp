// The station, tester and inspector windows offscreen: each opens by its name, and each is
// thin over its logic: the water station's pass from its button, the bench tester's seek and
// the technician's reading, the reference gain, the watch and sync texts, the D tester.
#include "app/openers.h"
#include "app/publics.h"
#include "platform/dbf/table.h"
#include "production/bench_tester_window.h"
#include "production/bulk_humidity_window.h"
#include "production/bulk_water_window.h"
#include "production/clock_testers_window.h"
#include "production/production_openers_ui.h"
#include "production/reference_calibration_window.h"
#include "production/station_window_parts_ui.h"
#include "station_fixture.h"
#include "window_helpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace zelk::test {
namespace {

// Drives the production windows offscreen against a simulated logger and checks their widgets, the
// message boxes, the tables and the logger's pages. The base fixture points the program folder at
// the test's own folder, registers the openers and finds buttons by the caption shown. The bench
// fixture adds a tester box on port 2 and a helper that seeks the box, starts the test and types
// the technician's reading. A click returns after the whole pass has run, so whatever must happen
// during a pass is put on a timer or the simulated clock before the click. Loggers and tables are
// mostly prepared before the window that reads them opens.
class StationWindowTest : public StationTest {
  protected:
    StationWindowTest() {
        // The station tables of this test's own program folder.
        publics().folder_exe = folder();
        register_production_openers(openers());
    }
    // Runs before the base fixture's destructor, so the windows go while the parts of StationTest
    // they work on still exist.
    ~StationWindowTest() override { close_all_windows(); }
    // The button whose caption reads `caption` on the screen.
    static QPushButton* button(QWidget& w, const QString& caption) {
        // The first match wins, so a caption shared by two buttons of one window reaches just one
        // of them; null means no button shows that caption.
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (shown_caption(b->text()) == caption) return b;
        return nullptr;
    }
    static void click(QWidget& w, const QString& caption) {
        click_button(button(w, caption), caption, false);
    }
};

TEST_F(StationWindowTest, EveryWindowOpensByItsName) {
    const std::pair<const char*, const char*> windows[] = {
        {"bulkwater", "Bulk Water"},
        {"bulkwaterhistory", "Bulk Water History"},
        {"bulkhumidity", "Humidity Calibration"},
        {"testkvrx", "KV-RX Tester"},
        {"calibratereference", "Calibrate Reference"},
        {"zelk_watch", "Watch Window"},
        {"zelk_sync", "Master - Submaster Sync"},
        {"rtclock_test", "Realtime Clock Checker"},
        {"rtclock_longtest", "Long Duration Real Time Clock Tester"},
        {"time_test", "Time Test"},
        {"vr3cabletest", "Vr3 Cable Tester"},
        {"dtester", "D Tester"},
    };
    for (const auto& [name, title] : windows) {
        ASSERT_TRUE(openers().has(name)) << name;
        // The opener hands back a QVariant holding a QObject pointer. The cast gives null when
        // that is no widget, and the assertion then stops the test before the title is read.
        auto* w = qobject_cast<QWidget*>(openers().run(name).value<QObject*>());
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_TRUE(openers().is_open(name)) << name;
        openers().close(name);
        // Lets the events left behind by the close run before the next window opens.
        pump_events();
    }
}

TEST_F(StationWindowTest, TheWaterStationRunsItsPassFromTheButton) {
    plug(60, 55);
    BulkWaterWindow* w = open_bulkwater();
    ASSERT_TRUE(w && w->station().table_open());
    // The height is chosen by button id in the group: id 2 sets the station's height to 1000.
    w->heights()->button(2)->click();
    EXPECT_EQ(w->station().height(), 1000);
    // The caption as written: its "&" is no shortcut (Alt+Z is a diagnostic hot key).
    for (QPushButton* b : w->findChildren<QPushButton*>())
        EXPECT_TRUE(QKeySequence::mnemonic(b->text()).isEmpty()) << b->text().toStdString();
    click(*w, "Read Bottom and Store Cal Batt & Zero Log"); // a type 60: refused, the pass ends
    EXPECT_EQ(box_texts(), QByteArrayList{"Not a water logger"});
    EXPECT_FALSE(w->station().running());
    EXPECT_TRUE(bell().calls.contains("sound " + folder() + "zelk_alarm.wav"));

    // The history shows the archive in logger order.
    dbf::Table& t = *w->station().table();
    // The serials go in out of order, 300, 100, 200, so rows 0 and 2 reading 100 and 300 below
    // show the history's ordering and not the order of entry.
    for (const char* serial : {"0000300", "0000100", "0000200"}) {
        t.append_blank();
        t.replace("logger", dbf::Value(serial));
    }
    t.flush();
    // The backup moves the three records: the calibration table counts 0 afterwards, and the
    // history window shows 3 rows.
    click(*w, "Backup Calibration Table and Clear");
    EXPECT_EQ(t.reccount(), 0);
    click(*w, "Browse Cal History");
    auto* history =
        qobject_cast<BulkWaterHistory*>(openers().run("bulkwaterhistory").value<QObject*>());
    ASSERT_TRUE(history);
    QAbstractItemModel* m = history->grid()->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Logger");
    // Character fields of a dbf table are padded with blanks to their width, so the text is
    // trimmed before it is compared.
    EXPECT_EQ(m->data(m->index(0, 0)).toString().trimmed(), "0000100");
    EXPECT_EQ(m->data(m->index(2, 0)).toString().trimmed(), "0000300");
}

TEST_F(StationWindowTest, ClosingTheStationDuringAPassEndsThePassFirst) {
    unplug();
    // The QPointer turns null when the window is destroyed, which is how the end of this test sees
    // the deletion.
    QPointer<BulkWaterWindow> w = open_bulkwater();
    // Scheduled before the click, because the pass holds control until it ends; the close
    // therefore arrives from inside the running pass.
    clock().schedule(1000, [&] { w->close(); });
    click(*w, "Read Top and Calibrate"); // runs until the close asks it to end
    EXPECT_FALSE(w->station().running());
    // Waits up to 50 rounds of 10 ms, about half a second, and leaves early once the window is
    // gone.
    for (int i = 0; i < 50 && w; ++i) {
        QTest::qWait(10);
        // Deferred deletions normally wait for control to return to an event loop. The test body
        // runs no loop of its own, so they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(w);
}

TEST_F(StationWindowTest, TheBenchTesterSeeksAndAsksTheTechnician) {
    // Ports 1 to 4 get device paths that do not exist, so the seek cannot reach a real serial
    // device through them; the simulated box is started on port 2 afterwards.
    for (qint64 n = 1; n <= 4; ++n)
        link_context().settings.set_comm_device_path(n, "/nonexistent/tty" + QString::number(n));
    start_tester(2);
    plug(60, 4321);
    ConnectionMade();
    {
        // The inner block closes the table and ends its life before the window opens and reads the
        // same file.
        dbf::Table t;
        ASSERT_TRUE(t.open(folder() + "factorytest.dbf"));
        // Empties the table first, so the single row below is the whole test list.
        t.zap();
        t.append_blank();
        t.replace("test", dbf::Value(29.0));
        t.replace("type", dbf::Value("HW"));
        t.replace("descript", dbf::Value("Sleep current (uA)"));
        t.replace("uplimit", dbf::Value(50.0));
        t.replace("downlimit", dbf::Value(0.0));
        t.close();
    }
    BenchTesterWindow* w = open_testkvrx();
    click(*w, "Auto Seek Tester");
    EXPECT_EQ(w->port_label(2)->text(), "Tester FOUND Ver 1.2");
    EXPECT_EQ(w->ports()->checkedId(), 2);

    bool asked = false;
    // The lambda captures itself by reference and posts itself again every 5 ms until the prompt
    // is visible. It and `asked` must outlive the pass, which they do because the click on "Start
    // Test" returns after the pass has ended.
    std::function<void()> answer = [&] {
        if (!w->reading_button()->isVisible()) {
            QTimer::singleShot(5, answer);
            return;
        }
        asked = true;
        EXPECT_EQ(w->reading_button()->text(), "Input Sleep Current");
        // 12 lies between the row's limits of 0 and 50, so the row passes and the result line ends
        // in Pass.
        w->reading_box()->setValue(12);
        QTest::mouseClick(w->reading_button(), Qt::LeftButton);
    };
    QTimer::singleShot(5, answer);
    click(*w, "Start Test");
    // Without this check a pass that skipped the prompt would be noticed only through the reading
    // printed in the result line.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(w->reading_button()->isVisible());
    const QStringList lines = w->results()->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "All Tests Passed");
    EXPECT_EQ(lines[1], "29 Sleep current (uA)  Upper=50  Lower=0  Read=12   Pass ");
}

// The bench tester window over a connected logger and a tester box found on port 2.
class BenchWindowTest : public StationWindowTest {
  protected:
    BenchWindowTest() {
        for (qint64 n = 1; n <= 4; ++n)
            link_context().settings.set_comm_device_path(n,
                                                         "/nonexistent/tty" + QString::number(n));
        start_tester(2);
    }
    // factorytest holding these rows (test, type), each passing at 1 (24, 26) or 0, the
    // currents between 0 and 50.
    void rows(std::initializer_list<std::pair<int, const char*>> list) {
        // Replaces the whole test list. The assertion here leaves just this helper when it fails;
        // the calling test goes on.
        dbf::Table t;
        ASSERT_TRUE(t.open(folder() + "factorytest.dbf"));
        t.zap();
        for (const auto& [n, type] : list) {
            t.append_blank();
            t.replace("test", dbf::Value(double(n)));
            t.replace("type", dbf::Value(type));
            t.replace("descript", dbf::Value("Row " + QByteArray::number(n)));
            // Tests 29 and 30 accept 0 to 50. For the others both limits are the same number: 1
            // for tests 1, 24 and 26, and 0 for the rest, so test 25 passes at a reading of
            // exactly 0.
            const double high = n == 29 || n == 30 ? 50 : (n == 24 || n == 26 || n == 1) ? 1 : 0;
            t.replace("uplimit", dbf::Value(high));
            t.replace("downlimit", dbf::Value(high == 50 ? 0.0 : high));
        }
        t.close();
    }
    // Seeks the box, then "Start Test", typing `reading` wherever the technician is asked.
    QStringList run(BenchTesterWindow* w, double reading = 12) {
        click(*w, "Auto Seek Tester");
        EXPECT_EQ(w->port_label(2)->text(), "Tester FOUND Ver 1.2");
        // A repeating timer, since a list with both 29 and 30 asks more than once. It is local, so
        // it stops when run() returns, and `w` as context drops the slot if the window goes first.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, w, [w, reading] {
            if (!w->reading_button()->isVisible()) return;
            w->reading_box()->setValue(reading);
            QTest::mouseClick(w->reading_button(), Qt::LeftButton);
        });
        answerer.start(5);
        // Comes after the box is found and before the rows run, so a test can change the logger's
        // state between the two.
        if (before_start) before_start();
        click(*w, "Start Test");
        return w->results()->toPlainText().split('\n');
    }
    std::function<void()> before_start;
};

// Bytes 30-89 of the alarm page keep the texts the logger holds there, so a failed start
// after it leaves them in place: the pager texts, or a dual-SMS logger's dial and response
// strings (whose second pair lies at 174-233).
TEST_F(BenchWindowTest, TheAlarmPageKeepsTheLoggersTexts) {
    // A text as its 30-byte field holds it: "Pump high" is 9 characters followed by 21 zero bytes.
    const auto ended = [](const char* text) { return QByteArray(text).leftJustified(30, '\0'); };
    for (int type : {101, 120}) {
        SCOPED_TRACE(type);
        plug(type, 4000 + type);
        QByteArray p1 = page1("Bench");
        // Offsets count from 0, so 29 is byte 30 of the page. The length replaced equals the
        // length of the new text, which keeps the page's size and the place of every later field.
        p1.replace(29, 9, "Pump high");
        p1.replace(59, 8, "Call 555");
        p1.replace(173, 6, "+61400");
        p1.replace(203, 3, "ACK");
        logger().set_page(1, p1);
        // The modem page holds the dial and response strings too.
        QByteArray modem(256, '\0');
        // The same four texts, here 30 bytes apart from the start of the page; strlen gives the
        // count overwritten, so the page stays 256 bytes long.
        for (const auto& [at, text] :
             {std::pair{0, "Pump high"}, {30, "Call 555"}, {60, "+61400"}, {90, "ACK"}})
            modem.replace(at, int(strlen(text)), text);
        logger().set_page(8, modem);
        ConnectionMade();
        ASSERT_TRUE(publics().sys_connected) << publics().errormessage.constData();
        rows({{24, "I/O"}});
        BenchTesterWindow* w = open_testkvrx();
        // Set after the connection is made and the window is open, so neither of them meets the
        // silence.
        logger().set_fault('C', sim::Misbehaviour::silence()); // every start write fails
        const QStringList lines = run(w);
        const QByteArray left = logger().page(1);
        EXPECT_EQ(left.mid(29, 30), ended("Pump high")) << type;
        EXPECT_EQ(left.mid(59, 30), ended("Call 555")) << type;
        // The second pair of texts is checked for type 120 alone, the dual-SMS case.
        if (type == 120) {
            EXPECT_EQ(left.mid(173, 30), ended("+61400"));
            EXPECT_EQ(left.mid(203, 30), ended("ACK"));
        }
        // The length is passed because the second byte is zero and would end a plain C string
        // there.
        EXPECT_EQ(left.mid(2, 4), QByteArray("\xA0\x00\x7D\x81", 4)) << type;
        // The summary, one row and one further line after it.
        ASSERT_EQ(lines.size(), 3) << type;
        EXPECT_TRUE(lines[1].endsWith(">>>Fail<<< ")) << lines[1].toStdString(); // not started
        w->close();
        pump_events();
        // Drops the connection so that the next type in the loop is connected afresh.
        publics().disconnects = 3;
        ConnectionLost();
        logger().link_up(); // the silent start may have left a request half heard
    }
}

// A logger unplugged after the box was found: no row passes on the connection flag, the box's
// word or the technician's reading alone.
TEST_F(BenchWindowTest, WithTheLoggerUnpluggedNoRowPasses) {
    plug(101, 4321);
    ConnectionMade();
    ASSERT_TRUE(publics().sys_connected);
    rows({{1, "COMM"}, {24, "I/O"}, {25, "I/O"}, {26, "I/O"}, {27, "I/O"}, {29, "HW"}, {30, "HW"}});
    // The box answers 1 for tests 24 and 26 and 0 for the others, the very values rows() accepts
    // for 24 to 27. Those rows would pass on its word, so their failure comes from the missing
    // logger.
    tester.alarm_state = [](int command) { return command == 24 || command == 26 ? 1 : 0; };
    BenchTesterWindow* w = open_testkvrx();
    before_start = [this] { unplug(); };
    const QStringList lines = run(w);
    // One summary line, seven rows and one further line make 9.
    ASSERT_EQ(lines.size(), 9) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "!!! 7 Tests Failed !!!");
    for (int k = 1; k <= 7; ++k)
        EXPECT_TRUE(lines[k].endsWith(">>>Fail<<< ")) << lines[k].toStdString();
    // Row 1 needs exactly 1 and reads 0, although the logger was connected when the window opened.
    EXPECT_TRUE(lines[7].startsWith("1 Row 1  Upper=1  Lower=1  Read=0"));

    // Plugged in again, the same rows pass.
    logger().clear_faults();
    logger().link_up();
    // Cleared, or the second run would unplug the logger again after its seek.
    before_start = {};
    const QStringList again = run(w);
    ASSERT_FALSE(again.isEmpty());
    EXPECT_EQ(again[0], "All Tests Passed") << again.join('\n').toStdString();
}

TEST_F(StationWindowTest, TheHumidityBoxesReachTheStationAndTheClockCheckerItsTimer) {
    BulkHumidityWindow* h = open_bulkhumidity();
    // Setting a box changes the station at once, with no button in between.
    h->rh54_box()->setValue(55.5);
    h->batch_box()->setValue(3);
    h->group_box()->setValue(12);
    EXPECT_EQ(h->station().rh54, 55.5);
    EXPECT_EQ(h->station().batch, 3);
    EXPECT_EQ(h->station().group, 12);
    EXPECT_EQ(h->station().colour(), (Rgb{192, 192, 192}));

    plug(60, 1234);
    ConnectionMade();
    RtClockTestWindow* c = open_rtclock_test();
    EXPECT_EQ(c->period_box()->value(), 5);
    click(*c, "Start Test");
    EXPECT_TRUE(c->timer()->isActive());
    // The period box counts seconds and the timer milliseconds: 5 gives 5000.
    EXPECT_EQ(c->timer()->interval(), 5000);
    // Starting takes the first record immediately; tick() is then called directly, so the second
    // one needs no five-second wait.
    EXPECT_EQ(c->grid()->model()->rowCount(), 1);
    c->tick();
    EXPECT_EQ(c->grid()->model()->rowCount(), 2);
    c->period_box()->setValue(0);
    click(*c, "Start Test"); // never ticks: one record only
    EXPECT_FALSE(c->timer()->isActive());
    // Down from 2 to 1: a new start clears the earlier records before taking its own.
    EXPECT_EQ(c->grid()->model()->rowCount(), 1);
}

TEST_F(StationWindowTest, ReferenceWatchSyncAndTheDTester) {
    plug(60, 1234);
    QByteArray p1 = page1("Station");
    // The gain lies low byte first: 0x10 is 16 and 0x27 is 39, and 16 + 39 * 256 = 10000.
    p1[153] = char(0x10);
    p1[154] = char(0x27); // 10000
    logger().set_page(1, p1);
    ConnectionMade();
    CalibrateReferenceWindow* cal = open_calibratereference();
    cal->read();
    EXPECT_EQ(cal->gain_box()->text(), "10000");
    cal->gain_box()->setText("12345");
    click(*cal, "Write");
    EXPECT_EQ(box_texts().last(), "Good Write");
    // Puts the two bytes together the same way: 12345 is stored as 57 and 48, since 57 + 48 * 256
    // = 12345.
    EXPECT_EQ(quint8(logger().page(1)[153]) + 256 * quint8(logger().page(1)[154]), 12345);

    WatchWindow* watch = open_zelk_watch();
    EXPECT_TRUE(watch->text()->toPlainText().startsWith("sys_status = "));
    EXPECT_EQ(watch->text()->toPlainText().count('\n'), 23);
    SyncWindow* sync = open_zelk_sync();
    // The count is compared with the master table itself, so the test does not depend on how many
    // records the fixture makes.
    EXPECT_EQ(sync->master_count()->text(), QString::number(s().master().reccount()));
    EXPECT_TRUE(sync->text()->toPlainText().startsWith("  Master   1     SubMaster   1  "));

    DTesterWindow* d = open_dtester();
    click(*d, "Test");
    EXPECT_EQ(box_texts().last(), "Failed at 0.9");
    // The box is left at the pause named in the message. 0.9 has no exact binary form, so the
    // comparison allows for rounding.
    EXPECT_DOUBLE_EQ(d->pause_box()->value(), 0.9);
}

} // namespace
} // namespace zelk::test
