/*
 * Pins the start values and array sizes of a fresh Publics, the conversion from send delay to
 * milliseconds, and what zelk_public fills in. The plain tests read a default-constructed object
 * and need no fixture. The fixture test works on the object from publics() and on an options
 * record in the fixture's tables, which has to exist before zelk_public runs.
 */
#include "app/publics.h"
#include "app/table_access.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(Publics, StartValues) {
    const Publics p;
    EXPECT_EQ(p.sys_status, "Not Connected");
    EXPECT_EQ(p.comms_mode, "USB");
    EXPECT_EQ(p.usb_handle, 0);
    EXPECT_EQ(p.disconnects, 0);
    EXPECT_EQ(p.revo_module_status, TaskStatus::Ready);
    EXPECT_EQ(p.waitwindowmesg, "Clear");
    EXPECT_EQ(p.waitwindowoldmessage, "Clear");
    // Baud settings are indexed by number minus one, so entry 5 sits at index 4.
    EXPECT_EQ(p.baud[5 - 1], "19200,n,8,1");
    EXPECT_EQ(p.baud[4 - 1], "9600,n,8,1");
    EXPECT_TRUE(p.autoconnect);
    EXPECT_FALSE(p.comm_port_in_use);
    EXPECT_TRUE(p.hidegotomenu);
    EXPECT_EQ(p.rt_txt_type, "N");
    EXPECT_EQ(p.airpresscomp, 91);
    EXPECT_EQ(p.crlf, "\r\n");
    EXPECT_EQ(p.boot_type_char, " ");
    EXPECT_EQ(p.valreport[0][0], "Samples");
    EXPECT_EQ(p.valreport[0][1], "Date Time");
    EXPECT_EQ(p.valreport[3][6], " ");
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(p.custeq(n), "x") << n;
}

TEST(Publics, ArraySizes) {
    const Publics p;
    EXPECT_EQ(p.raw_data.size(), 8200u);
    EXPECT_EQ(p.kwznrawdata.size(), 33000u);
    EXPECT_EQ(p.rt_si.size(), 30u);
    EXPECT_EQ(p.rt_trend_a2d.size(), 16u);
    EXPECT_EQ(p.newstr.size(), 264u);
    EXPECT_EQ(p.outchprams.size(), 1u);
    EXPECT_EQ(p.outchprams[0].size(), 10u);
    EXPECT_EQ(p.xdiv.size(), 10u);
    EXPECT_EQ(p.xdiv[0].size(), 3u);
}

TEST(Publics, CharacterPauseIsProportional) {
    EXPECT_EQ(char_send_pause_ms(0), 0.0);
    // The scale is 10000 units to 1 ms, so 1000000 gives 100 ms; a negative count gives no pause.
    EXPECT_EQ(char_send_pause_ms(10000), 1.0);
    EXPECT_EQ(char_send_pause_ms(1000000), 100.0);
    EXPECT_EQ(char_send_pause_ms(-3), 0.0);
}

class ZelkPublicTest : public test::AppTest {};

TEST_F(ZelkPublicTest, TakesRefreshFromOptionsAndReadsTheTimeZone) {
    tables_->add_record("options", {{"rtrefresh", 5.0}});
    // Zeroed first, so the 10000 below can come only from zelk_public.
    publics().delaybeforecharsend = 0;
    zelk_public();
    EXPECT_EQ(publics().rtrefresh, 5.0);
    EXPECT_EQ(publics().delaybeforecharsend, 10000);
    EXPECT_FALSE(publics().tz_standardname.isEmpty());
}

} // namespace
} // namespace zelk
