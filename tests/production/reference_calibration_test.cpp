// Calibrate Reference against the simulated logger's page 1, the watch window's text and the
// registry sync listing.
#include "app/publics.h"
#include "app/tables.h"
#include "link/link_tables.h"
#include "platform/dbf/table.h"
#include "production/reference_calibration.h"
#include "station_fixture.h"

namespace zelk::test {
namespace {

// Reads and writes the 16-bit reference gain in the logger's page 1, and checks two text listings.
// The gain lies in bytes 153 and 154, low byte first, and its copy is refcalgain in the registry.
// ReferenceCalibration keeps the page it read and builds the written page from it, so a read must
// come before a write.
class ReferenceCalibrationTest : public StationTest {
  protected:
    ReferenceCalibrationTest() {
        // plug puts in a page 1 of its own, so the page with the gain 0x1234 is set after it.
        plug(60, 1234);
        QByteArray p1 = page1("Station");
        p1[153] = 0x34;
        p1[154] = 0x12;
        logger().set_page(1, p1);
        ConnectionMade();
        EXPECT_TRUE(publics().sys_connected);
    }
    double refcalgain() { return link_tables()->registry().number("refcalgain"); }
};

TEST_F(ReferenceCalibrationTest, ReadAndWriteTheGainInPageOne) {
    ReferenceCalibration cal;
    EXPECT_FALSE(cal.write(100)); // nothing read yet: nothing to build the page from
    EXPECT_EQ(box_texts().last(), "Read the logger first: there is no page to write");

    ASSERT_EQ(cal.read(), 0x1234);
    EXPECT_EQ(refcalgain(), 0x1234);
    ASSERT_TRUE(cal.write(40000));
    EXPECT_EQ(box_texts().last(), "Good Write");
    const QByteArray p1 = logger().page(1);
    // 40000 is 0x9C40, so byte 153 holds 0x40 and byte 154 holds 0x9C. The cast is needed because
    // a plain char may be signed.
    EXPECT_EQ(quint8(p1[153]), 40000 & 0xFF);
    EXPECT_EQ(quint8(p1[154]), 40000 >> 8);
    EXPECT_EQ(p1.left(153), cal.thisconfigstring().left(153)); // the rest as read
    EXPECT_EQ(refcalgain(), 40000);

    // Beyond 16 bits: refused, not cut to 4464.
    EXPECT_FALSE(cal.write(70000));
    EXPECT_EQ(box_texts().last(), "The gain must lie between 0 and 65535");
    EXPECT_EQ(reference_gain(logger().page(1)), 40000);
    EXPECT_EQ(refcalgain(), 40000);

    logger().set_global_fault(sim::Misbehaviour::silence());
    EXPECT_FALSE(cal.read());
    EXPECT_EQ(box_texts().last(), "Read Failed");
    EXPECT_EQ(refcalgain(), 40000);
    // The page from the earlier read is still kept, so this write gets as far as the logger and
    // fails there, instead of asking for a read first.
    EXPECT_FALSE(cal.write(5));
    EXPECT_EQ(box_texts().last(), "Bad Write");
    EXPECT_EQ(refcalgain(), 5); // set before the write, kept when it fails
}

TEST_F(ReferenceCalibrationTest, TheWatchTextAndTheSyncListing) {
    publics().custeq(3) = "x*2";
    const QByteArrayList lines = watch_text().split('\r');
    // 23 lines, each ended by a carriage return, and the empty piece after the last one.
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[1], "sys_connected = true");
    EXPECT_EQ(lines[6].left(14), "in USB Mode = ");
    EXPECT_EQ(lines[12], "Comm Port Open = false");
    EXPECT_EQ(lines[17], "Custeq3 = x*2");
    EXPECT_EQ(lines[23], "");

    dbf::Table& m = s().master();
    dbf::Table& sub = s().submaster();
    const qint64 records = m.reccount();
    ASSERT_GE(records, 1);
    ASSERT_EQ(sub.reccount(), records);
    // One master record more than submaster: paired past the end, with no key.
    ASSERT_TRUE(m.append_blank());
    m.replace("filename", dbf::Value("  Extra  "));
    const SyncListing l = sync_listing();
    EXPECT_EQ(l.master_records, records + 1);
    EXPECT_EQ(l.submaster_records, records);
    const QByteArrayList out = l.text.split('\r');
    // A pair of records takes four lines. With 2 submaster records there are 3 pairs and 13
    // pieces, and the last pair starts at index 8.
    ASSERT_EQ(out.size(), 4 * (records + 1) + 1);
    const qsizetype last = 4 * records;
    const QByteArray n = QByteArray::number(records + 1).rightJustified(3);
    EXPECT_EQ(out[last], "  Master " + n + "     SubMaster " + n + "  Extra");
    EXPECT_EQ(out[last + 2], "   ");
    // append_blank left master on the new record, so both tables go back to record 1 before the
    // first pair is compared.
    m.go(1);
    sub.go(1);
    EXPECT_EQ(out[1], "   " + m.get("sync").text());
    EXPECT_EQ(out[2], "   " + sub.get("sync").text());
}

} // namespace
} // namespace zelk::test
