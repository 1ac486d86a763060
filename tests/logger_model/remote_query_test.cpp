/*
 * Checks what surrounds a query to a logger or remote module: the timeout for the link in use, the
 * verdict on a configuration record, the decoding of a module's reply, and the hot key and hex
 * helpers. The module query is passed in as a function, so replies are made up here without a
 * port.
 */
#include "app/publics.h"
#include "logger_model/remote_query.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class RemoteQueryTest : public test::ModelTest {};

TEST_F(RemoteQueryTest, CommTimeout) {
    EXPECT_EQ(comm_timeout(), 1);
    publics().in_tcp_mode = true;
    EXPECT_EQ(comm_timeout(), 3);
    // TCP mode is cleared first, so that the radio flag alone has to raise the timeout.
    publics().in_tcp_mode = false;
    publics().comm_mode_radio = true;
    EXPECT_EQ(comm_timeout(), 3);
}

TEST_F(RemoteQueryTest, ValidConfiguration) {
    QByteArray probes(15, '\0');
    probes[3] = char(255);
    probes[8] = char(255);
    set({{"probes", probes}, {"lastprog", QDateTime(QDate(2009, 3, 14), QTime(8, 5), Qt::UTC)}});
    // Only the two 255 bytes count as bad; the 0 bytes pass.
    EXPECT_EQ(valid_configeration(record_),
              "There are 2 bad Probe entries in the Logger Configuration");
    set({{"probes", QByteArray(15, '\x01')}});
    EXPECT_EQ(valid_configeration(record_), "OK");
    set({{"lastprog", QDateTime(QDate(1900, 12, 31), QTime(23, 59), Qt::UTC)}});
    EXPECT_EQ(valid_configeration(record_), "The Date Last Programmed is invalid");
    set({{"lastprog", dbf::Value()}});
    EXPECT_EQ(valid_configeration(record_), "The Date Last Programmed is invalid");
}

TEST_F(RemoteQueryTest, RemoteModuleTest) {
    dbf::Table types;
    ASSERT_TRUE(types.open(app_.paths().program_dir + "remote_types.dbf", dbf::OpenMode::ReadOnly));
    ASSERT_TRUE(
        types.locate([](const dbf::RecordView& r) { return r.value("typeid").integer() == 3; }));
    const QByteArray name = types.get("type").text().trimmed();
    const QByteArray ch2 = types.get("ch2").text();

    // The low four bits are the type and the next four the version in tenths above 1.0: 35 is
    // 0x23, type 3 and version 1.2, and 0xf3 gives 1.0 + 1.5 = 2.5.
    EXPECT_EQ(remote_test_text(35, 7, types), name + "   Ver 1.2\r");
    EXPECT_EQ(remote_test_text(0x0103, 2, types), name + "   Ver 1.0\rChannel 2 is " + ch2);
    EXPECT_EQ(remote_test_text(0xf3, 0, types), name + "   Ver 2.5\r");
    EXPECT_EQ(remote_test_text(0x0f, 1, types), " Type Unknown\r"); // types 0-9 only

    int asked = -1;
    remote_test(4, 1, types, [&](int bus) {
        asked = bus;
        return qint64(65535);
    });
    // Module address 4 is queried as 3, while the message keeps the address as entered. The reply
    // 65535 means that nothing answered.
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].text, "No response Received from Module Address4");
    EXPECT_EQ(display_.boxes[0].title, "Remote Module Test");
}

TEST_F(RemoteQueryTest, HotKeysAndHexDigits) {
    const QByteArray text = hotkeyhelp_text();
    EXPECT_EQ(text.count('\r'), 12);
    EXPECT_TRUE(text.startsWith("F1   - Context Sensitive Help\r"));
    EXPECT_TRUE(text.endsWith("F12 - LOGGER CONTROL screen\r"));
    hotkeyhelp();
    EXPECT_EQ(display_.boxes.back().title, "Hot Keys");

    EXPECT_EQ(asciihex2bin("3F"), 63);
    EXPECT_EQ(asciihex2bin("00"), 0);
    EXPECT_EQ(asciihex2bin("FF"), 255);
    // Lower-case digits count too: a0 is 10 x 16 + 0.
    EXPECT_EQ(asciihex2bin("a0"), 160);
}

} // namespace
} // namespace zelk
