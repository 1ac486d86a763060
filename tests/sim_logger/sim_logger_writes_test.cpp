// The simulated logger keeps what the program writes to it, and frames its answers as a
// logger does.
#include "sim_logger.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace zelk::sim;
using zelk::test::bytes;

namespace {

QByteArray pattern_page(int seed) {
    QByteArray p(kPageSize, '\0');
    for (int i = 0; i < kPageSize; ++i)
        p[i] = static_cast<char>((i * 11 + seed) & 0xFF);
    return p;
}

// Sends a page in packets and the checksum as the program does; returns every answer byte
// after the request.
QByteArray paced_write(SimLogger& logger, const QByteArray& request, const QByteArray& page,
                       quint16 sum) {
    QByteArray answers = logger.feed(request);
    for (int i = 0; i < kPageSize; i += 16)
        answers += logger.feed(page.mid(i, 16));
    return answers + logger.feed(checksum16_bytes(sum));
}

} // namespace

TEST(SimPagedWrite, EachPacketIsReleasedByXonAndTheChecksumIsConfirmed) {
    SimLogger logger(60);
    const QByteArray page = pattern_page(4);
    const QByteArray answers =
        paced_write(logger, QByteArray("XPL") + bytes({3}), page, checksum16(page));
    // "xpl", the start XON, 16 packet XONs, the checksum and the trailing byte.
    EXPECT_EQ(answers, QByteArray("xpl") + QByteArray(17, kXon) +
                           checksum16_bytes(checksum16(page)) + kTrailingByte);
    EXPECT_EQ(logger.page(3), page);
    EXPECT_EQ(logger.pages_written(), QList<int>{3});

    // A wrong checksum is answered with the logger's own and nothing is kept.
    const QByteArray other = pattern_page(9);
    paced_write(logger, QByteArray("XPL") + bytes({3}), other, checksum16(other) + 1);
    EXPECT_EQ(logger.page(3), page);
    EXPECT_TRUE(logger.anomalies().last().contains("wrong checksum"));
}

TEST(SimPagedWrite, Page0KeepsTheFirmwaresOwnBytes) {
    SimLogger logger(60);
    QByteArray p0 = logger.page(0);
    p0[2] = 7;   // serial number 7
    p0[107] = 4; // memory code 4
    logger.set_page(0, p0);
    QByteArray written = pattern_page(1);
    const QByteArray answers = paced_write(logger, "XPC", written, checksum16(written));
    EXPECT_EQ(answers.left(4), QByteArray("xpc") + kXon);
    EXPECT_EQ(logger.page(0).left(5), p0.left(5));
    EXPECT_EQ(logger.page(0).mid(5, 102), written.mid(5, 102));
    EXPECT_EQ(logger.page(0)[107], char(4)); // the program writes 0 there
    EXPECT_EQ(logger.page(0).mid(108), written.mid(108));
}

TEST(SimOlderWrites, ConfigAndCalibrationStringsLandWhereTheImageKeepsThem) {
    SimLogger logger(20); // ZN: 109-byte image
    QByteArray config(82, '\0');
    for (int k = 0; k < 82; ++k)
        config[k] = char(k + 1);
    EXPECT_EQ(logger.feed("XPC" + config), "xpc"); // no answer to the string itself
    const QByteArray image = logger.config_image();
    EXPECT_EQ(image.mid(5, 82), config); // string position k is image byte k + 5
    const QByteArray cal = bytes({5, 0, 0, 39, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9});
    EXPECT_EQ(logger.feed("XPL" + cal), "xpl");
    EXPECT_EQ(logger.config_image().mid(87, 16), cal);

    SimLogger kw(12); // KW: six calibration bytes
    kw.feed("XPL" + bytes({1, 2, 3, 4, 5, 6}) + "XP");
    EXPECT_EQ(kw.config_image().mid(87, 6), bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(kw.config_image().mid(93, 4), QByteArray(4, '\0'));
}

TEST(SimSerialNumber, ThreeBytesLowFirstAndTheirChecksum) {
    SimLogger logger(60);
    EXPECT_EQ(logger.feed("XPN" + bytes({44, 1, 0, 210, 255})),
              QByteArray("xpn") + bytes({210, 255}) + kTrailingByte);
    EXPECT_EQ(logger.serial_number(), 300u);
}

TEST(SimAlarms, TestAndResetAnswerF) {
    SimLogger logger(60);
    QByteArray p0 = logger.page(0);
    p0[120] = 3;
    logger.set_page(0, p0);
    EXPECT_EQ(logger.feed("XPT"), "xptf");
    EXPECT_EQ(logger.feed("XPZ"), "xpzf");
    EXPECT_EQ(logger.alarm_tests(), 1);
    EXPECT_EQ(logger.alarm_resets(), 1);
    EXPECT_EQ(logger.page(0).at(120), '\0');
}

TEST(SimRemote, ModulesAnswerTheirValueWithItsCheck) {
    SimLogger logger(101);
    SimLogger::RemoteModule module;
    module.status = 266;
    logger.set_remote_module(2, module);
    // Status of bus address 2: 2 + 16 x 15, mode 0, "M", value 0, check 65535 - 319.
    const QByteArray status = bytes({242, 0, 77, 0, 192, 254});
    EXPECT_EQ(logger.feed("XPM" + status),
              QByteArray("xpm") + bytes({10, 1, 244, 255}) + kTrailingByte);
    EXPECT_EQ(logger.feed("XPM" + bytes({243, 0, 77, 0, 191, 254})), "xpm"); // nobody at 3
    EXPECT_EQ(logger.feed("XPM" + bytes({242, 0, 77, 0, 0, 0})), "xpm");     // bad check
    EXPECT_TRUE(logger.anomalies().last().contains("check"));
}

TEST(SimCalibrationPoint, TakesTheTextsUpToTheCarriageReturn) {
    SimLogger logger(60);
    EXPECT_EQ(logger.feed("XPK1C\r"), "xpk"); // a letter inside the texts is no command
    EXPECT_EQ(logger.feed("XPK1223.5\r"), "xpk");
    EXPECT_EQ(logger.calibration_points(), (QList<QByteArray>{"1C", "1223.5"}));
}

TEST(SimRealtime, RemoteChannelsAndTrendBytesWhenTheLoggerHasThem) {
    SimLogger logger(101);
    QByteArray p0 = logger.page(0);
    p0[32] = 1;  // channel 1
    p0[47] = 60; // channel 16
    logger.set_page(0, p0);
    EXPECT_EQ(logger.feed("XPR").size(), 3 + 2 + 8);
    logger.set_has_remote(true);
    logger.set_trend_size(4);
    EXPECT_EQ(logger.feed("XPR").size(), 3 + 4 + 8 + 4);
}
