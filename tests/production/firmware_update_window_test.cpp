// The Firmware Update window over a connected simulated logger: the activation check and file
// search, a whole upload through the boot loader, a damaged file refused before anything is
// sent, a boot loader that goes silent, and Cancel.
#include "app/publics.h"
#include "platform/cp1252.h"
#include "production/firmware_update_window.h"
#include "production/production_settings.h"
#include "production_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace zelk::test {
namespace {

// The tests drive the window as a user would: open it, activate it so that it checks the logger
// and looks for a file, then press Update and see what reached the simulated boot loader.
// Activation fixes the logger's identity and the file, and the upload relies on both, so several
// tests change something between the two steps. The outcome is read from three sides: the window's
// labels and buttons, the message boxes, and the bytes or records the logger received.
constexpr char kType[] = "ZN-5 32K"; // type 60 with memory code 3

// Holds the window through a QPointer, which turns null if closing the window deletes it, so a
// test can ask about a closed window without touching freed memory.
class FirmwareWindowTest : public ProductionTest {
  protected:
    // Opening does not activate: each test calls activate() itself and checks its result.
    FirmwareUpdateWindow* open() {
        window_ = open_firmwareuploader();
        return window_;
    }
    QString text(QLabel* l) const { return l->text(); }
    QByteArrayList records_arrived() {
        QByteArrayList r;
        for (const QByteArray& rec : logger().boot_loader().records())
            r << rec;
        return r;
    }
    QPointer<FirmwareUpdateWindow> window_;
};

TEST_F(FirmwareWindowTest, WithoutAConnectedLoggerItClosesAtOnceAndSaysNothing) {
    EXPECT_FALSE(open()->activate());
    // Closing may finish only when pending events have run, so a deleted window and a hidden one
    // are both accepted below.
    settle();
    EXPECT_TRUE(window_.isNull() || !window_->isVisible());
    EXPECT_TRUE(display().boxes.empty());
}

TEST_F(FirmwareWindowTest, ALoggerTypeThatCannotBeUpdatedIsToldAndTheWindowCloses) {
    connect();
    // Only the type in the master table changes, after the connection has filled it, so the
    // refusal comes from the table and not from the logger's own bytes.
    s().tables().replace("master", "logtype", 67);
    EXPECT_FALSE(open()->activate());
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, "The Connected Logger Type is not Firmware Updateable");
    EXPECT_EQ(display().boxes[0].title, "Logger NOT Updateable");
    EXPECT_EQ(display().boxes[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(window_->updateable_label()->text().isEmpty());
}

TEST_F(FirmwareWindowTest, TheNewestFileOfTheTypeIsFoundAndSentRecordByRecord) {
    connect();
    // Two files of the same type, so the 7.0 expected below also shows that the higher number was
    // taken.
    put_firmware(QString(kType) + "_68.hex");
    put_firmware(QString(kType) + "_70.hex");
    FirmwareUpdateWindow* w = open();
    EXPECT_EQ(w->windowTitle(), "Firmware Update");
    EXPECT_TRUE(w->text_box()->toPlainText().startsWith("This module is used to update"));
    ASSERT_TRUE(w->activate());
    EXPECT_EQ(text(w->updateable_label()), "The Connected Logger is Firmware Updateable");
    EXPECT_EQ(text(w->type_label()), QString("Logger type is ") + kType);
    EXPECT_EQ(text(w->current_version_label()), "Current Firmware Version is 3.3");
    EXPECT_EQ(text(w->file_label()), "Firmware Update File Found");
    EXPECT_EQ(text(w->file_version_label()), "Firmware Update File Version Number is 7.0");
    EXPECT_EQ(text(w->comparison_label()),
              "Ready to Update the Logger with the New Firmware Version");
    ASSERT_TRUE(w->update_button()->isEnabled());
    EXPECT_FALSE(w->cancel_button()->isEnabled());

    // The click returns only when the upload is over, so everything below sees the final state.
    QTest::mouseClick(w->update_button(), Qt::LeftButton);
    // The message after << is evaluated only when the check fails, and then there is a box to
    // index.
    EXPECT_TRUE(display().boxes.empty()) << display().boxes[0].text.constData();
    // The expected records are parsed from the very file the window chose, and each must arrive
    // byte for byte and in order.
    const HexCheck fixture = read_intel_hex_file(w->logic().file()->path);
    ASSERT_EQ(records_arrived().size(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(records_arrived()[k], fixture.file.records[size_t(k)].bytes);
    EXPECT_EQ(logger().boot_loader().completed(), 1);
    EXPECT_EQ(w->windowTitle(), "Firmware Upload Finished");
    EXPECT_EQ(text(w->progress_label()), "Firmware Update Completed OK");
    EXPECT_EQ(w->text_box()->toPlainText(), "Firmware Update Completed OK");
    EXPECT_TRUE(w->update_button()->isEnabled());
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_TRUE(display().last_status().endsWith("Uploading Hex file to Micro"));
}

TEST_F(FirmwareWindowTest, AFileWithOneBadChecksumIsRefusedBeforeTheFirstByteIsSent) {
    connect();
    put_firmware(QString(kType) + "_70.hex", "bad_checksum.hex");
    FirmwareUpdateWindow* w = open();
    ASSERT_TRUE(w->activate());
    // Drops the traffic of connecting and activating, so that the empty log below speaks for the
    // press alone.
    logger().clear_wire_log();
    EXPECT_EQ(w->press_update(), BootUpload::Outcome::Failed);
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, QByteArray("The firmware file ") + kType +
                                           "_70.hex cannot be used\rLine 4: the record's "
                                           "checksum is wrong");
    EXPECT_EQ(display().boxes[0].title, "Firmware Uploader");
    EXPECT_EQ(display().boxes[0].icon, MessageIcon::Warning);

    // A guard word setting that cannot be sent is refused the same way.
    put_firmware(QString(kType) + "_70.hex");
    // The file is good again at this point, which leaves the four-character entry word as the only
    // reason to refuse.
    production_settings().set_boot_words("BOOT", {});
    EXPECT_EQ(w->press_update(), BootUpload::Outcome::Failed);
    EXPECT_EQ(display().boxes.back().text,
              "The boot loader's entry word setting is not five characters");
    // The log has not been cleared since the first press, so this covers both refusals.
    EXPECT_TRUE(logger().wire_log().received().isEmpty());
}

TEST_F(FirmwareWindowTest, ALoggerSilentAfterRecordFiveEndsTheUploadWithItsWarning) {
    connect();
    put_firmware(QString(kType) + "_70.hex");
    // The boot loader confirms five of the ten records and then stops answering.
    logger().boot_loader().faults().acknowledged_records = 5;
    FirmwareUpdateWindow* w = open();
    ASSERT_TRUE(w->activate());
    EXPECT_EQ(w->press_update(), BootUpload::Outcome::Failed);
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, "Timeout waiting for 'f' between records using 'Z' command");
    EXPECT_EQ(display().boxes[0].title, "Firmware Uploader");
    // A failed upload leaves the caption and the progress label at the last percentage reached,
    // which tells the user how far it got.
    EXPECT_EQ(w->windowTitle(), "Firmware Update  50%");
    EXPECT_EQ(text(w->progress_label()), "Firmware Update 50% complete");
    EXPECT_TRUE(w->text_box()->toPlainText().startsWith("Updating Logger\nPlease wait..."));
    // The button comes back and the port is released after a failure too, so the upload can be
    // tried again.
    EXPECT_TRUE(w->update_button()->isEnabled());
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(FirmwareWindowTest, ProgressIsTheHexDigitsSentAgainstTheFileSize) {
    // 73 bytes: a record of 16 data bytes (42 digits), one of 1 (12 digits), the end record;
    // the boot loader goes silent after the second (counting records would give 67%).
    const struct {
        // Two records are 42 + 12 = 54 digits, and 54 of 73 is 73.97%, so the figure shown is
        // rounded and not cut down to 73.
        int acknowledged;
        const char* caption;
        const char* progress;
    } cases[] = {{2, "Firmware Update  74%", "Firmware Update 74% complete"}};
    connect();
    put_firmware(QString(kType) + "_70.hex", "uneven_records.hex");
    FirmwareUpdateWindow* w = open();
    ASSERT_TRUE(w->activate());
    for (const auto& c : cases) {
        logger().boot_loader().faults().acknowledged_records = c.acknowledged;
        EXPECT_EQ(w->press_update(), BootUpload::Outcome::Failed);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(text(w->progress_label()), c.progress);
    }
}

TEST_F(FirmwareWindowTest, CancelStopsTheUploadBetweenRecords) {
    connect();
    put_firmware(QString(kType) + "_70.hex");
    // The delay stretches the upload: ten records at 21 ms need at least 210 ms, so a click at 50
    // ms comes before the end.
    publics().delaybeforecharsend = kDelayPerMillisecond; // 21 ms a record
    FirmwareUpdateWindow* w = open();
    ASSERT_TRUE(w->activate());
    bool cancel_offered = false;
    // The callback runs while press_update() below is still at work. It notes the state of the
    // buttons before it clicks, because the click itself changes them.
    clock()->schedule(50, [&] {
        cancel_offered = w->cancel_button()->isEnabled() && !w->update_button()->isEnabled();
        QTest::mouseClick(w->cancel_button(), Qt::LeftButton);
    });
    EXPECT_EQ(w->press_update(), BootUpload::Outcome::Cancelled);
    EXPECT_TRUE(cancel_offered);
    const int arrived = int(records_arrived().size());
    // At least two records went out before the click and at least one was held back. The exact
    // count is left open.
    EXPECT_GE(arrived, 2);
    EXPECT_LT(arrived, 10);
    EXPECT_EQ(text(w->progress_label()), "Firmware Update Cancelled");
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_TRUE(display().boxes[0].text.startsWith("Firmware Update Cancelled"));
    EXPECT_FALSE(w->cancel_button()->isEnabled());
}

// The logger is read again just before the boot loader is entered: one swapped on the cable
// since the window was checked, or one that does not answer, gets nothing.
TEST_F(FirmwareWindowTest, ALoggerSwappedAfterTheCheckGetsNothing) {
    // Each of the first three rows differs from the connected logger in one field alone: type,
    // serial number or memory code. The last keeps the same logger but silences it.
    struct Case {
        int type, memsize;
        quint32 serial;
        bool silent;
        const char* box;
    } cases[] = {
        {65, 3, 1234, false,
         "The logger on the cable is WRL-ZN 32K serial number 0001234, not the ZN-5 32K serial "
         "number 0001234 shown\rNothing was sent: connect that logger to update it"},
        {60, 3, 4660, false,
         "The logger on the cable is ZN-5 32K serial number 0004660, not the ZN-5 32K serial "
         "number 0001234 shown\rNothing was sent: connect that logger to update it"},
        {60, 4, 1234, false,
         "The logger on the cable is ZN-5 64K serial number 0001234, not the ZN-5 32K serial "
         "number 0001234 shown\rNothing was sent: connect that logger to update it"},
        {60, 3, 1234, true,
         "The logger could not be read before the update: Connection Not Acknowledged\rNothing "
         "was sent"},
    };
    for (const Case& c : cases) {
        connect();
        put_firmware(QString(kType) + "_70.hex");
        FirmwareUpdateWindow* w = open();
        ASSERT_TRUE(w->activate());
        ASSERT_TRUE(w->update_button()->isEnabled());
        // The image is changed after activation, so the window still holds the identity it read
        // before.
        QByteArray image = logger().config_image();
        image[0] = char(c.type);
        // The serial number lies low byte first: 4660 is 0x1234, stored as 34 12. Two bytes are
        // enough for the serials used here.
        image[2] = char(c.serial & 0xff);
        image[3] = char(c.serial >> 8);
        image[107] = char(c.memsize);
        logger().set_config_image(image);
        if (c.silent) logger().set_global_fault(sim::Misbehaviour::silence());
        // Log and boxes are emptied after the swap, so what follows is due to the click alone.
        logger().clear_wire_log();
        display().boxes.clear();

        QTest::mouseClick(w->update_button(), Qt::LeftButton);
        ASSERT_EQ(display().boxes.size(), 1u) << c.type;
        EXPECT_EQ(display().boxes[0].text, c.box);
        EXPECT_EQ(display().boxes[0].title, "Firmware Uploader");
        // The log need not be empty, since the logger is read again before the upload; what must
        // not be in it is a 'B'.
        EXPECT_FALSE(logger().wire_log().received().contains('B')) << c.type;
        EXPECT_TRUE(records_arrived().isEmpty());
        EXPECT_EQ(logger().boot_loader().completed(), 0);
        EXPECT_FALSE(publics().comm_port_in_use);
        EXPECT_NE(w->windowTitle(), "Firmware Upload Finished");
        // After a swap the button stays disabled. For the silent logger its state is not checked.
        if (!c.silent) {
            EXPECT_FALSE(w->update_button()->isEnabled());
        }
        // The next round connects again, which needs a logger that answers and no window left from
        // this one.
        logger().clear_faults();
        w->close();
        settle();
    }
}

// A file found for one logger is never offered for the next one that has none.
TEST_F(FirmwareWindowTest, AnActivationWithoutAFileForgetsTheFileFoundBefore) {
    connect();
    put_firmware(QString(kType) + "_70.hex");
    FirmwareUpdateWindow* w = open();
    ASSERT_TRUE(w->activate());
    ASSERT_TRUE(w->update_button()->isEnabled());
    ASSERT_TRUE(QFile::remove(publics().folder_hex + kType + "_70.hex"));
    // Activation still succeeds without a file: its result tells whether the logger can be
    // updated, and the missing file shows in the label and the disabled button.
    ASSERT_TRUE(w->activate());
    EXPECT_EQ(text(w->file_label()), "No Firmware Update File Found for this Logger");
    EXPECT_FALSE(w->update_button()->isEnabled());
    // The stored file must be gone as well, since the upload takes its path from there.
    EXPECT_FALSE(w->logic().file());
}

} // namespace
} // namespace zelk::test
