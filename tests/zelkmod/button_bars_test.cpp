// The button bars' logic: the download packet size and count, the refusals of Graph, Reports
// and Values, the status panel's facts and the small controls' arithmetic.
#include "app/publics.h"
#include "zelk2_fixture.h"
#include "zelkmod/button_bars.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/small_controls.h"
#include "zelkmod/zelk2_download.h"

#include "link/link_context.h"

namespace zelk::test {
namespace {

// Runs the button bar functions over a small logger dataset and checks what they return and leave
// behind. A test adds and loads the dataset, sets the shared publics and the options table,
// presses a button by calling its function, and then reads the same publics, the signal count and
// the message boxes. Because the packet size is kept in the publics once it is worked out, a test
// that changes the link has to clear it first. The small controls need no dataset, so they are
// tested without the fixture.
class ButtonBarsTest : public Zelk2Test {
  protected:
    // The rows are 600 seconds apart from 09:00 on the 2nd and carry their own index as value.
    // Only the last row gets last_timediff, and it has to be set before add_dataset stores the
    // rows. With no samples there is no last row to change, hence the check for empty.
    qint64 add_logger(qint64 samples, qint64 mem_point = 4096, qint64 last_timediff = 0) {
        Z2Dataset d;
        d.mem_point = mem_point;
        d.rows = periodic_rows(samples, at(2, 9, 0), 600, 1, [](qint64 i, int) { return 1.0 * i; });
        if (!d.rows.empty()) d.rows.back().timediff = last_timediff;
        const qint64 recno = add_dataset(d);
        load_logger_dataset(recno);
        return recno;
    }
    void set_baud(int code) { table("options").replace("baud", dbf::Value(code)); }
};

TEST_F(ButtonBarsTest, ThePacketSizeIsWorkedOutOnceByTheLink) {
    struct Case {
        int connection, baud;
        qint64 size;
    };
    // Connection 2 is the one tried with two baud codes: code 4 gives 1024 and code 5 gives 512.
    // Connection 3 gives 0, which means no packet size.
    for (const Case c :
         {Case{1, 5, 2048}, Case{2, 4, 1024}, Case{2, 5, 512}, Case{6, 1, 200}, Case{3, 1, 0}}) {
        // Without this reset the size kept from the case before would be returned again, whatever
        // the connection and baud code.
        zelk2().publics.local_packet_size = 0;
        zelk2().publics.connection_type = c.connection;
        set_baud(c.baud);
        EXPECT_EQ(download_packet_size(), c.size) << c.connection << " " << c.baud;
        EXPECT_EQ(zelk2().publics.local_packet_size, c.size);
    }
    // Kept after the link or the baud code changes, until the host sets it back to 0.
    zelk2().publics.local_packet_size = 0;
    // The table above gives 2048 for connection 1, so reading 512 after the switch shows that the
    // kept size is used and not a new one.
    zelk2().publics.connection_type = 2;
    set_baud(5);
    EXPECT_EQ(download_packet_size(), 512);
    set_baud(1);
    zelk2().publics.connection_type = 1;
    EXPECT_EQ(download_packet_size(), 512);
    EXPECT_EQ(zelk2().publics.link_packet_size, 512);
}

TEST_F(ButtonBarsTest, DownloadsCountPacketsFromTheLastPositionReached) {
    // mem_point and the last row's timediff are both 4096, so an update has no distance left to
    // cover. This separates the fixed part of the packet count from the part that grows with the
    // data.
    add_logger(10, 4096, 4096);
    zelk2().publics.connection_type = 1;
    // The logger's link: a port with nothing on it.
    link_context().settings.set_comm_device_path(7, "/nonexistent/tty7");
    set_zelk2_link({Zelk2LinkKind::Serial, 7});
    dl_process process;
    int raised = 0;
    // Counts the presses that get as far as raising processed: one for the update and one for the
    // full download, so 2 before the refused press below.
    QObject::connect(&process, &dl_process::processed, [&] { ++raised; });
    // The update starts where the last download ended: at mem_point, still 2 packets.
    ASSERT_TRUE(update_download(process));
    EXPECT_EQ(zelk2().publics.pkts2dl, 2);
    EXPECT_EQ(process.dltype, 1);
    EXPECT_EQ(process.dlstart, 4096);
    EXPECT_EQ(process.step, 1);
    ASSERT_TRUE(download_all(process));
    // Connection 1 uses packets of 2048, so the full download from 0 counts 4096 / 2048 + 2 = 4.
    EXPECT_EQ(zelk2().publics.pkts2dl, 4096 / 2048 + 2);
    EXPECT_EQ(process.dltype, 0);
    EXPECT_EQ(process.dlstart, 0);
    EXPECT_EQ(raised, 2);
    // Each press read the logger: none answered, which the box says.
    ASSERT_EQ(display_.boxes.size(), 2u);
    EXPECT_EQ(display_.boxes[0].title, "New / Update Data");
    EXPECT_TRUE(display_.boxes[0].text.startsWith("No data was read: Comm 7"))
        << display_.boxes[0].text.data();
    EXPECT_FALSE(process.last.ok);

    // A link without a packet size raises nothing.
    zelk2().publics.local_packet_size = 0;
    // With the kept size cleared just above, connection 9 has to be looked up afresh and yields
    // none. The press then returns false, writes one line to the host and leaves the signal count
    // at 2.
    zelk2().publics.connection_type = 9;
    QByteArrayList lines;
    zelk2().host.disp_line = [&](const QByteArray& t) { lines << t; };
    EXPECT_FALSE(update_download(process));
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(lines.size(), 1);
}

TEST_F(ButtonBarsTest, GraphAndReportCountOnlyThePeriodicSamplesShown) {
    add_logger(8);
    EXPECT_TRUE(may_graph());
    EXPECT_EQ(app_.publics.out_ch_map.size(), 1u);
    // A range of five samples: enough to report, too few to graph.
    zelk2().dataset.set_filter(at(2, 9, 0), at(2, 9, 40));
    // Both ends of the filter count: 09:00, 09:10, 09:20, 09:30 and 09:40 make the five samples.
    // The eight unfiltered samples were enough to graph.
    EXPECT_FALSE(may_graph());
    EXPECT_TRUE(may_report());
    zelk2().dataset.set_filter(at(2, 9, 0), at(2, 9, 5));
    // From 09:00 to 09:05 only the 09:00 sample is left, which is too few for a report as well.
    EXPECT_FALSE(may_report());
    // One box comes from each refusal; the calls that returned true added none.
    ASSERT_EQ(display_.boxes.size(), 2u);
    EXPECT_EQ(display_.boxes[0].text, "Insufficient Data to Graph");
    EXPECT_EQ(display_.boxes[0].title, "Can't Graph");
    EXPECT_EQ(display_.boxes[1].text, "Insufficient Data to Report");
    EXPECT_EQ(display_.boxes[1].icon, MessageIcon::Stop);
    // Values asks only for a row, whatever the filter.
    EXPECT_TRUE(may_view_values());
    zelk2().dataset.clear();
    EXPECT_FALSE(may_view_values());
    EXPECT_EQ(display_.boxes.back().text, "This dataset is Empty\rThere is no data to view");
    EXPECT_EQ(display_.boxes.back().title, "No Data to View");
}

TEST_F(ButtonBarsTest, TheStatusPanelShowsTheHeaderInWords) {
    add_logger(4);
    StatusFacts f = status_facts();
    EXPECT_EQ(f.type, "Zelk2 water level logger");
    EXPECT_EQ(f.firmware, "2.3");
    EXPECT_EQ(f.serial, "0012345");
    EXPECT_EQ(f.trips, "3");
    EXPECT_EQ(f.log_status, "Periodic and Event Logging Running");
    EXPECT_EQ(f.period, "10 minutes ");
    EXPECT_EQ(f.total_samples, "4");
    EXPECT_EQ(f.last_started, "01/05/2024 09:00:00");
    EXPECT_EQ(f.stop, "No Stop Time Set"); // stop equal to start
    // A stop that differs from the start is shown as the bare number. The facts are gathered anew
    // on each call, so f still holds the old text and status_facts has to be called again.
    table("master1").replace("stop", dbf::Value(7200));
    EXPECT_EQ(status_facts().stop, "7200");

    zelk2().publics.access_level = 1;
    EXPECT_FALSE(may_edit_header());
    zelk2().publics.access_level = 2;
    EXPECT_TRUE(may_edit_header());
    write_new_user("  New ID ");
    EXPECT_EQ(table("master1").get("user").text(), "New ID");
}

TEST(SmallControls, BitsMasksAndReadingKinds) {
    // The first tick is bit 0 and the last is bit 7, so 1 + 128 = 129.
    EXPECT_EQ(ticks_to_byte({true, false, false, false, false, false, false, true}), 129);
    EXPECT_EQ(byte_to_ticks(129),
              (std::array<bool, 8>{true, false, false, false, false, false, false, true}));
    std::array<bool, 16> ticks{};
    ticks[0] = ticks[7] = ticks[8] = ticks[15] = true;
    // Ticks 0 to 7 go into value2 and ticks 8 to 15 into value3. Each half has its first and last
    // tick set, so both come to 129.
    const EventMasks m = ticks_to_masks(ticks);
    EXPECT_EQ(m.value2, 129);
    EXPECT_EQ(m.value3, 129);
    EXPECT_EQ(masks_to_ticks(m.value2, m.value3), ticks);
    EXPECT_EQ(kinds_to_mode({true, false, true, false}), 16 + 128);
    // The kinds sit in the upper four bits. 0x40 and 0x20 give minimum and average, while the low
    // bits 0x05 have no effect on the result.
    const ReadingKinds k = mode_to_kinds(0x40 | 0x20 | 0x05);
    EXPECT_TRUE(k.minimum && k.average && !k.point && !k.maximum);
    // Clears the upper four bits and keeps the lower ones: 0xf5 becomes 0x05.
    EXPECT_EQ(without_readings(0xf5), 0x05);
    EXPECT_STREQ(comparison_text(1), "is Less Than");
    EXPECT_STREQ(comparison_text(2), "is Greater Than");
    EXPECT_EQ(comparison_value("is Greater Than"), 2);
    EXPECT_EQ(kScrollEventOrder[4], 13);
    EXPECT_EQ(num_to_str2(7), "07");
}

} // namespace
} // namespace zelk::test
