// The simulated logger's boot loader, byte by byte: entered only by "B" and the entry word, its
// own "S" and "Z" while it runs, the running firmware's meaning of them before and after.
#include "sim_logger.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace zelk::sim;
using zelk::test::bytes;

namespace {

// A record of the boot loader's wire form: count, address, type, data, checksum.
QByteArray record(int address, const QByteArray& data, int type = 0) {
    QByteArray r = bytes({int(data.size()), address >> 8, address & 0xFF, type}) + data;
    quint8 sum = 0;
    for (char b : r)
        sum = quint8(sum + quint8(b));
    return r + char(quint8(-sum));
}

const QByteArray kStart = bytes({'S', 0, 112, 143});

class SimBootLoaderTest : public ::testing::Test {
  protected:
    SimBootLoaderTest() {
        logger_.set_clock([this] { return now_; });
    }
    QByteArray enter() { return logger_.feed("XPB" + QByteArray(kBootEntryWord)); }
    SimLogger logger_{60};
    qint64 now_ = 0;
};

TEST_F(SimBootLoaderTest, AFirmwareLoadFromEntryToRestart) {
    EXPECT_EQ(enter(), "xpbBOOT");
    EXPECT_TRUE(logger_.boot_loader().active());
    EXPECT_EQ(logger_.feed(kStart), "f");
    EXPECT_EQ(logger_.feed("Z" + record(0, "ABCDEFGHIJ")), "f");
    EXPECT_EQ(logger_.feed("Z" + record(0x20, "xyz")), "f");
    // The first eight bytes wait for the finish word; the rest is written at once.
    EXPECT_EQ(logger_.boot_loader().program().left(10), QByteArray(8, '\xFF') + "IJ");
    EXPECT_EQ(logger_.feed("Z" + record(0, {}, 1)), "f");
    EXPECT_EQ(logger_.feed(kBootFinishWord), "f");
    EXPECT_EQ(logger_.boot_loader().program().left(10), "ABCDEFGHIJ");
    EXPECT_EQ(logger_.boot_loader().program().mid(0x20, 3), "xyz");
    EXPECT_EQ(logger_.boot_loader().records().size(), 3);
    EXPECT_EQ(logger_.boot_loader().completed(), 1);
    EXPECT_TRUE(logger_.anomalies().isEmpty()) << logger_.anomalies().join("; ").toStdString();
    // Running again: "Z" is the alarm reset once more.
    EXPECT_EQ(logger_.feed("XPZ"), "xpzf");
    EXPECT_EQ(logger_.alarm_resets(), 1);
}

TEST_F(SimBootLoaderTest, ItIsEnteredOnlyAfterThePingsWithTheEntryWord) {
    EXPECT_EQ(logger_.feed("B"), "");
    EXPECT_EQ(logger_.feed("XPBWRONG"), "xpb");
    EXPECT_FALSE(logger_.boot_loader().active());
    EXPECT_EQ(logger_.anomalies().size(), 2);
    // The stop command still stops the running firmware.
    EXPECT_EQ(logger_.feed("XPST" + QByteArray(kDefaultStopGuard)), "xpsf");
    EXPECT_EQ(logger_.stop_count(), 1);
}

TEST_F(SimBootLoaderTest, BadRecordsAndUnfinishedOnesAreNotAcknowledged) {
    enter();
    EXPECT_EQ(logger_.feed(bytes({'S', 0, 112, 142})), ""); // wrong check byte
    EXPECT_EQ(logger_.feed(kStart), "f");
    QByteArray spoilt = record(0x10, "data");
    spoilt.back() = char(spoilt.back() + 1);
    EXPECT_EQ(logger_.feed("Z" + spoilt), "");
    // Half a record, then silence: forgotten, and the next record stands on its own.
    EXPECT_EQ(logger_.feed("Z" + record(0x10, "data").left(3)), "");
    now_ += 1000;
    EXPECT_EQ(logger_.feed("Z" + record(0x10, "data")), "f");
    EXPECT_EQ(logger_.anomalies().size(), 3) << logger_.anomalies().join("; ").toStdString();
    logger_.boot_loader().faults().acknowledged_records = 1;
    EXPECT_EQ(logger_.feed("Z" + record(0x20, "more")), "");
}

} // namespace
