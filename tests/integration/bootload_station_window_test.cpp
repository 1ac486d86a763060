// The Boot Load Set and Test station over the simulated logger and its boot loader: a whole
// cycle, and the next one started by the boot loader's "BOOT" on the serial port; the factory
// default written without changing the shipped table; the current check, the missing serial
// table, the unticked steps and the boot loader silent after the finish word.
#include "app/app.h"
#include "fake_bell.h"
#include "app/publics.h"
#include "front_fixture.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/transport_switch.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "production/bootload_station_window.h"
#include "production_fixture.h"
#include "serial_tables.h"
#include "sim_pty.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace zelk::test {
namespace {

// The logger's side of the serial port, able to send what a freshly plugged-in logger's boot
// loader sends by itself.
class AnnouncingPty final : public sim::SimPty {
  public:
    using SimPty::SimPty;
    void announce(const QByteArray& bytes) { write_out(bytes); }
};

// Compares a table's whole content before and after a step, so a change to any byte shows. A file
// that cannot be opened gives an empty array.
QByteArray file_hash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Gives each test a hex folder with its list of models, an empty factory serial table and a
// simulated logger of the first model. The rig kind is a parameter so that the serial port tests
// can reuse the same set-up over another transport.
class BootLoadTest : public ProductionTest {
  protected:
    static constexpr int kModelType = 59;
    explicit BootLoadTest(RigKind kind = RigKind::Usb) : ProductionTest(kind) {
        const QString here = root_.path() + "/program";
        QDir().mkpath(here + "/hex");
        s().app().service<BootLoadFolder>().folder = here + "/hex/";
        dbf::Table hexfiles;
        EXPECT_TRUE(
            hexfiles.create(here + "/hex/hexfiles.dbf", {dbf::character_field("display", 40),
                                                         dbf::character_field("filename", 60)}));
        // The order matters, since tests pick a model by its row: 0 has a file to load, 1 names a
        // file that is never made, and 2 points out of the hex folder.
        for (const auto& [display, file] :
             {std::pair{"HJ-ZN 2.1", "hjzn_21.hex"}, std::pair{"Unknown 1.0", "unknown.hex"},
              std::pair{"KV-ZN 1.0", "../outside.hex"}}) {
            hexfiles.append_blank();
            hexfiles.replace("display", dbf::Value(display));
            hexfiles.replace("filename", dbf::Value(file));
        }
        hexfiles.close();
        // Only row 0 gets its file.
        QFile::copy(qEnvironmentVariable("ZELK7_TEST_DATA") + "/production/ten_records.hex",
                    here + "/hex/hjzn_21.hex");
        folder_ = root_.path() + "/factory";
        serial_settings().set_folder_serial(folder_);
        // Starts with no number issued, so a test can tell from the table whether a cycle used one
        // up.
        make_serial_table(folder_, SerialFamily::Zn, {});
        logger().set_type(kModelType);
    }
    // The first model's logger (HJ-ZN, type 59), connected as a connect action leaves it.
    void connect() {
        run_.logged(10);
        logger().set_type(kModelType);
        ConnectionMade();
        // A failed ASSERT returns from connect() alone; the calling test records the failure and
        // runs on.
        ASSERT_TRUE(publics().sys_connected) << publics().errormessage.constData();
    }
    // Selects a row as well as opening the window, row 0 unless told otherwise. A test that needs
    // no selection has to call open_log_setup() itself.
    BootLoadStationWindow* open(int model = 0) {
        window_ = open_log_setup();
        window_->model_list()->setCurrentRow(model);
        return window_;
    }
    // An empty box gives a list holding one empty string, not an empty list, so last() has
    // something to return.
    QStringList log() { return window_->log_box()->toPlainText().split('\n'); }
    QString freset_path() { return s().tables().table("freset")->path(); }

    QString folder_;
    // Becomes null by itself if the window is destroyed, so it does not dangle.
    QPointer<BootLoadStationWindow> window_;
};

// The log of a cycle with the default ticks, compared as a whole. A failed current check or the
// battery step would add lines of its own, so equality also rules those out. The line written at
// opening is absent because a new cycle starts with a cleared log.
const QStringList kWholeCycle = {
    "HJ-ZN 2.1 setup using file hjzn_21.hex",
    "Intel hex File Found",
    "attempting Boot Load",
    "Establishing Contact...",
    "Sending Start Sentance",
    "Uploading Hex file to Micro",
    "Hex file Uploaded OK",
    "Attempting Reset to Factory Default",
    "Reset to Factory Default",
    "Waiting for Reconnect",
    "Disconnect...Reconnect",
    "Attempting to Write New Serial Number",
    "Logger Connected OK",
    "Attempting Realtime Read",
    "Realtime Read Finished",
    "Standing By for next logger",
};

TEST_F(BootLoadTest, AWholeCycleLoadsResetsNumbersAndStandsByWithoutChangingTheShippedTable) {
    connect();
    BootLoadStationWindow* w = open();
    EXPECT_EQ(w->windowTitle(), "Boot Load Set and Test");
    EXPECT_FALSE(publics().sys_connected); // the opening dropped the logger
    EXPECT_FALSE(s().tables().field("options", "autoctrl").toBool());
    EXPECT_EQ(log(), QStringList{"Most recent version on this computer is hjzn_21.hex"});
    EXPECT_FALSE(w->check_box("Calibrate Battery Voltage")->isChecked());
    EXPECT_TRUE(w->check_box("Reset to Factory Default")->isChecked());
    // Read before the cycle, because the box shows a different number once this one has been given
    // to the logger.
    const QString proposal = w->serial_box(SerialFamily::Zn)->text();
    const QByteArray shipped = file_hash(freset_path());

    auto bell = std::make_shared<FakeBell>();
    set_alarm_bell(bell);
    // The whole cycle runs inside the click, so the log is complete on the next line and nothing
    // has to be waited for.
    QTest::mouseClick(w->do_it_button(), Qt::LeftButton);
    EXPECT_EQ(log(), kWholeCycle);
    // The real-time read is announced with the station's own sound.
    EXPECT_TRUE(
        bell->calls.join('|').contains("sound " + publics().folder_exe + "sound136.wav|ring"));
    EXPECT_EQ(logger().boot_loader().completed(), 1);
    EXPECT_TRUE(logger().pages_written().contains(0));
    EXPECT_TRUE(logger().pages_written().contains(2));
    EXPECT_EQ(QByteArray::number(logger().serial_number()), proposal.toLatin1());
    EXPECT_NE(w->serial_box(SerialFamily::Zn)->text(), proposal);
    EXPECT_TRUE(w->logic().auto_detect());
    EXPECT_TRUE(w->auto_detect_timer()->isActive());
    EXPECT_TRUE(publics().sys_connected);
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(w->windowTitle(), "Boot Load Set and Test");
    // The factory record was stamped only for the writes.
    EXPECT_EQ(file_hash(freset_path()), shipped);
    // Only messages are counted here; the question of the current check is recorded in s().dialogs
    // instead.
    EXPECT_EQ(display().boxes.size(), 0u);
}

TEST_F(BootLoadTest, ALoggerOfAnotherModelGetsNoFirmwareAndTheStationStandsBy) {
    connect();
    BootLoadStationWindow* w = open();
    // Changed after the window is open and row 0 chosen, so the list still says HJ-ZN while the
    // logger answers as type 65. The station has to find this out before it sends any firmware,
    // hence the empty boot loader records below.
    logger().set_type(65);
    QTest::mouseClick(w->do_it_button(), Qt::LeftButton);
    EXPECT_EQ(log().mid(log().size() - 2),
              (QStringList{"The logger answering is WRL-ZN serial number 0001234, not HJ-ZN: its "
                           "firmware was not loaded",
                           "Standing By for next logger"}));
    EXPECT_TRUE(logger().boot_loader().records().isEmpty());
    EXPECT_EQ(logger().boot_loader().completed(), 0);
    EXPECT_TRUE(logger().pages_written().isEmpty());
    EXPECT_TRUE(w->logic().auto_detect());
    EXPECT_FALSE(publics().comm_port_in_use);

    // The model's own logger next goes through the whole cycle.
    logger().set_type(kModelType);
    QTest::mouseClick(w->do_it_button(), Qt::LeftButton);
    EXPECT_EQ(log(), kWholeCycle);
    // One, not two: the refused attempt did not count as a load.
    EXPECT_EQ(logger().boot_loader().completed(), 1);
}

TEST_F(BootLoadTest, AFailedFactoryResetIsNotLoggedAsDone) {
    open();
    // Only the 'C' command goes unanswered, so the upload still succeeds and the cycle gets as far
    // as the reset.
    logger().set_fault('C', sim::Misbehaviour::silence());
    QTest::mouseClick(window_->do_it_button(), Qt::LeftButton);
    const QStringList l = log();
    // contains() on a list compares whole lines, so the failure line, which begins with the same
    // words, does not match.
    EXPECT_FALSE(l.contains("Reset to Factory Default"));
    // Guards the lookup below: with the line absent indexOf() gives -1, and adding 1 would test
    // the first line of the log instead.
    ASSERT_GE(l.indexOf("Attempting Reset to Factory Default"), 0);
    EXPECT_TRUE(l[l.indexOf("Attempting Reset to Factory Default") + 1].startsWith(
        "Reset to Factory Default FAILED: Configeration: "));
}

// The check comes between the reset and the numbering. A No therefore leaves the reset done but
// uses up no serial number, and the station still waits for the next logger by itself.
TEST_F(BootLoadTest, ACurrentCheckAnsweredNoStandsByWithoutNumberingTheLogger) {
    open();
    s().dialogs.answers.push_back(Answer::No);
    QTest::mouseClick(window_->do_it_button(), Qt::LeftButton);
    ASSERT_EQ(s().dialogs.boxes.size(), 1u);
    EXPECT_EQ(s().dialogs.boxes[0].text, "Check the Current Now\rIs it OK?");
    EXPECT_EQ(s().dialogs.boxes[0].title, "Current Check");
    EXPECT_EQ(log().mid(log().size() - 3),
              (QStringList{"Reset to Factory Default", "Current Check failed",
                           "Standing By for next logger"}));
    EXPECT_FALSE(log().contains("Attempting to Write New Serial Number"));
    EXPECT_TRUE(issued_numbers(folder_ + "/zn_e_serial_num.dbf").isEmpty());
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_TRUE(window_->logic().auto_detect());
}

TEST_F(BootLoadTest, AMissingSerialTableEndsTheCycleWithItsBox) {
    // Removed before the window opens. The window opens all the same, and the cycle runs until the
    // numbering step needs the table.
    QFile::remove(folder_ + "/zn_e_serial_num.dbf");
    open();
    QTest::mouseClick(window_->do_it_button(), Qt::LeftButton);
    EXPECT_EQ(log().last(), "Attempting to Write New Serial Number");
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, "The File zn_e_serial_num.dbf was not found");
    EXPECT_EQ(display().boxes[0].title, "Function not Available");
    // Unlike a failed current check, a missing table does not leave the station standing by: the
    // next logger would meet the same trouble.
    EXPECT_FALSE(window_->logic().auto_detect());
}

TEST_F(BootLoadTest, WithNoStepTickedTheCycleEndsAfterTheUploadAndWaitsForDoIt) {
    open();
    // The battery step is unticked from the start, so clearing these three leaves nothing to do
    // after the upload.
    for (const char* c :
         {"Allocate New Serial Number", "Pause for Current Test", "Reset to Factory Default"})
        window_->check_box(c)->setChecked(false);
    QTest::mouseClick(window_->do_it_button(), Qt::LeftButton);
    EXPECT_EQ(log().mid(log().size() - 3),
              (QStringList{"Hex file Uploaded OK", "Ready for next Logger",
                           "Click DO IT when next logger is connected..."}));
    // With no steps the station does not listen for the next logger; the user has to click.
    EXPECT_FALSE(window_->logic().auto_detect());
    EXPECT_TRUE(logger().pages_written().isEmpty());
}

// One window goes through the failures in turn. The message boxes pile up in display() across
// them, so the later checks read back(), the newest.
TEST_F(BootLoadTest, TheFailuresBeforeAndAfterTheUpload) {
    // Not open(), which would select a row; the first click has to find none.
    window_ = open_log_setup();
    QTest::mouseClick(window_->do_it_button(), Qt::LeftButton);
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, "No Selection");

    window_->model_list()->setCurrentRow(1); // its file is not there, nor its model
    QTest::mouseClick(window_->do_it_button(), Qt::LeftButton);
    EXPECT_EQ(log(), (QStringList{"Unknown 1.0 setup using file unknown.hex",
                                  "Intel hex File Not Found"}));

    // A file name with a folder part is no file of the hex folder, even where one lies.
    QFile::copy(qEnvironmentVariable("ZELK7_TEST_DATA") + "/production/ten_records.hex",
                root_.path() + "/program/outside.hex");
    // The row's "../outside.hex", taken from program/hex/, would lead to the program/outside.hex
    // just copied, so a refusal here is not simply a file that does not exist.
    window_->model_list()->setCurrentRow(2);
    QTest::mouseClick(window_->do_it_button(), Qt::LeftButton);
    EXPECT_EQ(log().last(), "Intel hex File Not Found");
    EXPECT_EQ(logger().boot_loader().completed(), 0);

    window_->model_list()->setCurrentRow(0);
    // The loader takes the data but never confirms the finish word, so the fault shows only at the
    // end of the upload.
    logger().boot_loader().faults().silent_on_finish = true;
    QTest::mouseClick(window_->do_it_button(), Qt::LeftButton);
    EXPECT_EQ(display().boxes.back().text, "Timeout waiting for 'f' after Finish");
    EXPECT_EQ(display().boxes.back().title, "Boot Loader - Upload");
    EXPECT_EQ(display().boxes.back().icon, MessageIcon::Warning);
    EXPECT_EQ(window_->windowTitle(), "Firmware Upload Failed...waiting for 'f' after Finish");
    EXPECT_FALSE(window_->logic().auto_detect());

    // No logger on the cable: stand by for one.
    logger().boot_loader().faults().silent_on_finish = false;
    // Now no command at all is answered. The loader's fault was cleared first, so that the absent
    // logger is the only thing wrong. This case stands by, where the failed upload above did not.
    logger().set_global_fault(sim::Misbehaviour::silence());
    QTest::mouseClick(window_->do_it_button(), Qt::LeftButton);
    EXPECT_EQ(log().mid(log().size() - 2),
              (QStringList{"Connection Not Acknowledged", "Standing By for next logger"}));
    EXPECT_TRUE(window_->logic().auto_detect());
}

TEST_F(BootLoadTest, TheKvZnUjButtonsWriteTheirFactoryRecordAndForgetTheLogger) {
    BootLoadStationWindow* w = open();
    // Has to follow open(), because opening the window drops a connected logger.
    connect();
    const QByteArray shipped = file_hash(freset_path());
    // One count serves for both tables: master and submaster hold matching records, and forgetting
    // a logger must take one from each.
    const qint64 pairs = s().master().reccount();
    QPushButton* internal = nullptr;
    // The button is looked up by its caption; if the caption changes, the pointer stays null and
    // the assertion below stops the test.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == "Set KV-ZN-UJ Internal Temp") internal = b;
    ASSERT_TRUE(internal);
    QTest::mouseClick(internal, Qt::LeftButton);
    EXPECT_EQ(log(), (QStringList{"Auto Detect of 'Boot' from new logger disabled",
                                  "Reset to Factory Default"}));
    EXPECT_EQ(logger().pages_written(), (QList<int>{0, 1, 2}));
    EXPECT_FALSE(logger().logging());
    EXPECT_EQ(s().master().reccount(), pairs - 1);
    EXPECT_EQ(s().submaster().reccount(), pairs - 1);
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_EQ(publics().sys_status, "Not Connected");
    EXPECT_FALSE(w->logic().auto_detect());
    EXPECT_EQ(file_hash(freset_path()), shipped);
}

TEST_F(BootLoadTest, TheBatteryStepCalibratesWithTheModelsVoltage) {
    BootLoadStationWindow* w = open();
    EntryLog opened;
    // Puts a recorder in place of the real zelk_control entry before the click, so the step's
    // request to open it is noted in opened.calls.
    openers().set("zelk_control", opened.record("zelk_control"));
    w->check_box("Calibrate Battery Voltage")->setChecked(true);
    QTest::mouseClick(w->do_it_button(), Qt::LeftButton);
    const QStringList l = log();
    ASSERT_GE(l.indexOf("Attempting to calibrate battery voltage"), 0);
    // The calibration has to be started before the logger is connected again for numbering.
    EXPECT_LT(l.indexOf("Attempting to calibrate battery voltage"),
              l.indexOf("Logger Connected OK"));
    EXPECT_EQ(opened.calls, QStringList{"zelk_control"});
}

// Blanks around the text are ignored and the version after the code is optional, as "RL-ZN" shows.
// That code is also the tail of "WRL-ZN", so a match has to begin at the first letter. A code that
// is not known gives an empty result.
TEST(BootModels, TheListTextBeginsWithTheModelCode) {
    const auto kvrx = find_boot_model("  KV-RX 7.1 ");
    ASSERT_TRUE(kvrx);
    EXPECT_EQ(kvrx->freset_record, 39);
    EXPECT_EQ(kvrx->calibration_pages, 6);
    EXPECT_EQ(kvrx->battery_volts, 3.6);
    EXPECT_EQ(find_boot_model("WRL-QD 2")->freset_record, 79);
    EXPECT_EQ(find_boot_model("RL-ZN")->freset_record, 88);
    EXPECT_EQ(find_boot_model("Korvex")->battery_volts, 3.2);
    EXPECT_FALSE(find_boot_model("ZN-5 3.3"));
}

class BootLoadSerialTest : public BootLoadTest {
  protected:
    // The order counts: the pseudo-terminal has a slave path only once it is open, and port 1 must
    // be given that path before it is opened. The port is closed before its number is changed, and
    // the serial transport is chosen last, when the port is ready.
    BootLoadSerialTest() : BootLoadTest(RigKind::Serial) {
        EXPECT_TRUE(pty_.open());
        LinkContext& link = link_context();
        link.settings.set_comm_device_path(1, pty_.slave_path());
        link.comm().close();
        link.comm().set_port(1);
        EXPECT_TRUE(open_comm_port(link.comm(), 1));
        use_transport(TransportKind::Serial);
    }
    // Built after the base class, so logger() already exists when it is passed in.
    AnnouncingPty pty_{logger()};
};

TEST_F(BootLoadSerialTest, BootFromTheNextLoggerStartsTheNextCycleWhoseLinesComeInOrder) {
    BootLoadStationWindow* w = open();
    QTest::mouseClick(w->do_it_button(), Qt::LeftButton);
    ASSERT_EQ(log(), kWholeCycle);
    ASSERT_TRUE(w->auto_detect_timer()->isActive());
    // Kept to show that the second cycle issues the number after this one.
    const QByteArray first = QByteArray::number(logger().serial_number());

    // Noise does not start a cycle; the boot loader's announcement does. (The window's timer
    // runs in real time; the test ticks on the test clock.)
    const auto arrived = [](qint64 n) {
        return wait_until([n] { return current_transport().inbuffercount() >= n; }, 2000);
    };
    pty_.announce("xyz");
    ASSERT_TRUE(arrived(3));
    w->logic().tick();
    // The tick threw the noise away, so it cannot pile up in front of a later announcement.
    EXPECT_EQ(current_transport().inbuffercount(), 0);
    EXPECT_EQ(logger().boot_loader().completed(), 1);
    pty_.announce("..BOOT\r\n");
    // Eight bytes: two dots, the four letters of BOOT, and the carriage return and line feed. The
    // dots show that BOOT need not come first.
    ASSERT_TRUE(arrived(8));
    w->logic().tick();
    EXPECT_EQ(logger().boot_loader().completed(), 2);
    // The same lines once, not twice: the automatic cycle also starts with a cleared log.
    EXPECT_EQ(log(), kWholeCycle);
    EXPECT_EQ(QByteArray::number(logger().serial_number()),
              QByteArray::number(first.toLongLong() + 1));
    EXPECT_TRUE(w->logic().auto_detect());
}

} // namespace
} // namespace zelk::test
