// The Palm dialogue over the serial transport against a scripted Palm on a pseudo-terminal:
// the list, the downloads into images and datasets, the names the Palm sends, its silences and
// its page counts.
#include "app/publics.h"
#include "datasets/log_image.h"
#include "datasets/palm/palm_dialogue.h"
#include "datasets/palm/palm_import.h"
#include "palm_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Each test scripts `peer`, stores the user's actions in `user` and calls connect_palm(), which
// runs the whole dialogue before it returns. State that holds only while the list is open must
// therefore be checked inside `user`; everything after connect_palm() sees the finished dialogue.
class PalmDialogueTest : public PalmTest {};

// Takes the page numbers from the "Get Data" commands, starting at index `from`, in the order sent
// and with repeats kept. Trimming removes the padding, so "Get Data  4     " gives "4".
QByteArrayList requested_pages(const QByteArrayList& commands, qsizetype from) {
    QByteArrayList pages;
    for (qsizetype i = from; i < commands.size(); ++i)
        if (commands[i].startsWith("Get Data  ")) pages << commands[i].mid(10).trimmed();
    return pages;
}

// Both ends are included: numbers(0, 3) gives "0", "1", "2", "3", the form requested_pages()
// returns.
QByteArrayList numbers(int from, int to) {
    QByteArrayList out;
    for (int n = from; n <= to; ++n)
        out << QByteArray::number(n);
    return out;
}

TEST_F(PalmDialogueTest, DownloadsEveryListedDatasetIntoImagesAndDatasets) {
    // Abc's 20 samples of 4 bytes fill 80 bytes, so its pages end at 3. River has pages 0 to 10,
    // its five one-byte samples all on page 10.
    peer.datasets = {peer_dataset("Abc", type60_short(20)),
                     peer_dataset("River", type120_pages(5), "KV-RX2", "0005678")};
    int shown = 0;
    user = [&] {
        ++shown;
        EXPECT_EQ(publics().sys_status, "Connected to Palm Data Transporter...");
        EXPECT_TRUE(publics().comm_port_in_use);
        EXPECT_FALSE(publics().autoconnect);
        palm_download_all();
    };
    connect_palm();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(publics().zelkdtverbuff, "ZelkDT 1.8");

    // The list of the dialogue.
    dbf::Table* palm = s().tables().table("palm");
    ASSERT_NE(palm, nullptr);
    EXPECT_EQ(palm->path(), publics().folder_system + "palm.dbf");
    ASSERT_EQ(palm->reccount(), 2);
    palm->go(2);
    EXPECT_EQ(palm->get("logtypetxt").text(), "KV-RX2");
    EXPECT_EQ(palm->get("serialtxt").text(), "0005678");
    // The list shows what the file reply says, not what the pages hold: peer_dataset() writes 20
    // samples and 1 trip for every dataset, while River's pages hold 5 samples and trip count 2.
    EXPECT_EQ(palm->get("samples").integer(), 20);
    EXPECT_EQ(palm->get("trips").integer(), 1);
    EXPECT_EQ(palm->get("filename").text(), "River");

    // The wire: version, list, one file request per name, then each download.
    const QByteArrayList& c = peer.commands;
    // Stops here on a short log, since the lines below index the commands directly.
    ASSERT_GE(c.size(), 6);
    EXPECT_EQ(c[0], "Get Ver   ");
    EXPECT_EQ(c[1], "Get FAT   ");
    // Names are padded to a fixed command length: 10 + 3 + 20 = 33 characters for a file request,
    // 10 + 3 + 21 = 34 for an open. The peer splits its input by these lengths, so a wrong padding
    // would shift every later command.
    EXPECT_EQ(c[2], "Get File  Abc" + QByteArray(20, ' '));
    EXPECT_EQ(c[3], "Get File  River" + QByteArray(18, ' '));
    EXPECT_EQ(c[4], "Open Data Abc" + QByteArray(21, ' '));
    const qsizetype river = c.indexOf("Open Data River" + QByteArray(19, ' '));
    ASSERT_GT(river, 4);
    // The first dataset must be closed before the second is opened. The position of River's open
    // command also splits the log, so that each dataset's page requests can be checked separately.
    EXPECT_EQ(c[river - 1], "Close Data");
    EXPECT_EQ(requested_pages(c.mid(0, river), 0), numbers(0, 3)); // type 60: calibration page 2
    EXPECT_EQ(requested_pages(c, river), numbers(0, 10)); // type 120: calibration 2-9, data 10
    EXPECT_EQ(c.last(), "Breaklink ");
    EXPECT_EQ(c[c.size() - 2], "Close Data");

    // Images in the log folder, datasets in the registry; the last one is shown.
    EXPECT_EQ(files_in(s().log()), (QStringList{"Abc_palm.log", "River_palm.log"}));
    EXPECT_TRUE(s().names().contains("Abc_palm"));
    EXPECT_TRUE(s().names().contains("River_palm"));
    EXPECT_TRUE(s().names().contains("Temp")); // the connect action's pair stays
    EXPECT_EQ(s().active_name(), "River_palm");
    EXPECT_EQ(s().master().get("descript").text(), "river_palm.log");
    EXPECT_EQ(s().master().get("logtype").integer(), 120);
    ASSERT_NE(s().active(), nullptr);
    EXPECT_EQ(s().active()->count(), 5);

    // The first image holds what the Palm sent, in the raw image's layout.
    const LogParse abc = parse_log_image(read_bytes(s().log("Abc_palm.log")));
    ASSERT_EQ(abc.error, LogError::None) << abc.why.toStdString();
    EXPECT_TRUE(read_bytes(s().log("Abc_palm.log")).startsWith("DATALOGGER v3.0 Z3 DATAFILE:"));
    EXPECT_EQ(abc.image.first, 1);
    EXPECT_EQ(abc.image.last, 20);
    // The builder gives the same bytes for the same arguments, so the image can be compared byte
    // for byte with what the peer sent: pages 0 and 1 joined as the configuration, page 2 as
    // calibration, page 3 as samples.
    const PageMap sent = type60_short(20);
    EXPECT_EQ(abc.image.config, sent.at(0) + sent.at(1));
    EXPECT_EQ(abc.image.calibration, std::vector<QByteArray>{sent.at(2)});
    EXPECT_EQ(abc.image.memory, std::vector<QByteArray>{sent.at(3)});
    // The type 120 image is written with the "Z3" tag too, calibration pages 2-9 and data 10.
    const QByteArray river_image = read_bytes(s().log("River_palm.log"));
    EXPECT_TRUE(river_image.startsWith("DATALOGGER v3.0 Z3 DATAFILE:"));
    const LogParse rv = parse_log_image(river_image);
    ASSERT_EQ(rv.error, LogError::None) << rv.why.toStdString();
    EXPECT_EQ(rv.image.calibration.size(), 8u);
    ASSERT_EQ(rv.image.memory.size(), 1u);
    EXPECT_EQ(rv.image.memory[0], type120_pages(5).at(10));

    // Progress on the status line, then the dialogue's end.
    EXPECT_TRUE(status_shown(" Downloading Configuration from Palm"));
    EXPECT_TRUE(status_shown(" Downloading Abc from Palm  66%")); // page 2 of 3
    EXPECT_TRUE(status_shown(" Downloading Abc_palm from Palm  100%"));
    EXPECT_TRUE(status_shown("Load Successful"));
    EXPECT_TRUE(status_shown("No Connection Ack...1"));
    EXPECT_EQ(publics().sys_status, "No Logger Connected...");
    EXPECT_FALSE(publics().sys_connected);
    // The fixture took this value right after foundpalm() returned. The flag itself would prove
    // nothing here, because connect_palm() clears it afterwards.
    EXPECT_FALSE(in_use_after_dialogue);
    EXPECT_TRUE(publics().autoconnect);
    EXPECT_EQ(publics().disconnects, 1);
    EXPECT_GE(s().display.timer1_starts, 1);
    EXPECT_TRUE(s().display.boxes.empty()) << boxes().join('\n').data();
}

TEST_F(PalmDialogueTest, AgainAndBesideAnImageOfTheNameGetsTheNextVersion) {
    peer.datasets = {peer_dataset("Abc", type60_short(8))};
    // The name differs from "Abc_palm.log" in letter case only, yet it must count as taken: the
    // first download becomes v2 and the second v3, and this file keeps its content.
    write_bytes(s().log("abc_PALM.log"), "an earlier image");
    user = [] {
        palm_table()->go(1);
        EXPECT_TRUE(palm_download_1());
        EXPECT_TRUE(palm_download_1());
    };
    connect_palm();
    EXPECT_EQ(files_in(s().log()),
              (QStringList{"Abc_v2_palm.log", "Abc_v3_palm.log", "abc_PALM.log"}));
    EXPECT_EQ(read_bytes(s().log("abc_PALM.log")), "an earlier image");
    EXPECT_TRUE(s().names().contains("Abc_v2_palm"));
    EXPECT_EQ(s().active_name(), "Abc_v3_palm");
    EXPECT_EQ(s().active()->count(), 8);
}

TEST_F(PalmDialogueTest, APageThatComesOnlyAfterTheRepeatIsTakenOnce) {
    peer.datasets = {peer_dataset("Abc", type60_short(200))};
    // The peer ignores one request for page 4 and answers the next, so the page is asked for twice
    // but must be stored once.
    peer.silent_page_requests[4] = 1;
    user = [] {
        palm_table()->go(1);
        EXPECT_TRUE(palm_download_1());
    };
    connect_palm();
    EXPECT_EQ(peer.page_requests(4), 2);
    EXPECT_EQ(peer.page_requests(5), 1);
    const LogParse img = parse_log_image(read_bytes(s().log("Abc_palm.log")));
    ASSERT_EQ(img.error, LogError::None);
    const PageMap sent = type60_short(200);
    // 200 samples of 4 bytes are 800 bytes, which need four pages. A page stored twice would
    // change this count, and a lost or shifted one would put other bytes at index 1, the place of
    // page 4.
    ASSERT_EQ(img.image.memory.size(), 4u); // pages 3-6, each once
    EXPECT_EQ(img.image.memory[1], sent.at(4));
    EXPECT_EQ(s().active()->count(), 200);
}

// One case of a Palm that falls silent: the page whose requests get no reply, and the first line
// expected in the warning box.
struct Silence {
    qint64 page;
    QByteArray first_line;
};

class PalmSilenceTest : public PalmTest, public ::testing::WithParamInterface<Silence> {};

TEST_P(PalmSilenceTest, APalmThatStopsAnsweringChangesNothing) {
    peer.datasets = {peer_dataset("Abc", type60_short(200)), peer_dataset("Def", type60_short(9))};
    // 1000 ignored requests outlast the repeats, so the page never arrives. The earlier pages do,
    // which means the download fails with part of the data already received.
    peer.silent_page_requests[GetParam().page] = 1000;
    const QByteArrayList names_before = s().names();
    const QByteArray shown_before = s().active_name();
    bool downloaded = true;
    user = [&] {
        palm_table()->go(1);
        downloaded = palm_download_1();
        // Def would download without trouble, but the failure of Abc has to end the whole run; the
        // count of Def's open commands below proves that it was never tried.
        palm_download_all(); // stops at the first dataset again
    };
    connect_palm();
    EXPECT_FALSE(downloaded);
    const QByteArray box =
        "Dataset has not been Downloaded: " + GetParam().first_line + "\nDownload terminated";
    // The comparison covers number, order and exact text. For page 1 all three boxes read the
    // same; for page 5 the last one differs from the first two.
    EXPECT_EQ(boxes(), (QByteArrayList{box, box,
                                       "Dataset has not been Downloaded: Palm is not "
                                       "responding\nDownload terminated"}));
    EXPECT_EQ(peer.commands.count("Open Data Def" + QByteArray(21, ' ')), 0);
    EXPECT_TRUE(files_in(s().log()).isEmpty());
    QByteArrayList names_after = s().names();
    // The connect action adds "Temp" to the registry whether or not a download succeeds, so it is
    // taken out before comparing with the names from before.
    names_after.removeAll("Temp");
    EXPECT_EQ(names_after, names_before);
    EXPECT_EQ(s().active_name(), shown_before);
    EXPECT_FALSE(s().display.wait_open);
    EXPECT_EQ(peer.commands.last(), "Breaklink ");
}

// Page 1 belongs to the configuration and page 5 to the samples (Abc has pages 0 to 6), so the
// silence falls into two stages of the download, whose texts differ by one letter.
INSTANTIATE_TEST_SUITE_P(Pages, PalmSilenceTest,
                         ::testing::Values(Silence{1, "Palm is not responding"},
                                           Silence{5, "Palm is not responting"}),
                         [](const auto& info) { return "Page" + std::to_string(info.param.page); });

TEST_F(PalmDialogueTest, NamesFromThePalmBecomeSafeFileNamesInTheLogFolder) {
    peer.datasets = {peer_dataset("../../evil", type60_short(3)),
                     peer_dataset("a\\b/c", type60_short(3))};
    user = [] { palm_download_all(); };
    // Listings taken before the dialogue, of folders where a name with ".." or a separator could
    // leave a file outside the log folder. They must be unchanged afterwards.
    const QStringList root_before = files_in(root_.path());
    const QStringList zelk_before = files_in(root_.path() + "/ZELK7");
    const QStringList program_before = files_in(app().paths().program_dir);
    connect_palm();
    // The Palm gets its names back exactly as it listed them.
    EXPECT_TRUE(peer.commands.contains("Open Data ../../evil" + QByteArray(14, ' ')));
    EXPECT_TRUE(peer.commands.contains("Open Data a\\b/c" + QByteArray(19, ' ')));
    const QStringList images = files_in(s().log());
    ASSERT_EQ(images.size(), 2) << images.join(' ').toStdString();
    for (const QString& f : images) {
        EXPECT_FALSE(f.contains("..")) << f.toStdString();
        EXPECT_FALSE(f.contains('/') || f.contains('\\')) << f.toStdString();
        EXPECT_TRUE(f.endsWith("_palm.log")) << f.toStdString();
    }
    EXPECT_EQ(files_in(root_.path()), root_before);
    EXPECT_EQ(files_in(root_.path() + "/ZELK7"), zelk_before);
    EXPECT_EQ(files_in(app().paths().program_dir), program_before);
    // The registry names come from the same Palm names, so they must be free of path parts as
    // well.
    for (const QByteArray& name : s().names())
        EXPECT_FALSE(name.contains("..") || name.contains('/') || name.contains('\\'))
            << name.data();
}

TEST_F(PalmDialogueTest, PageCountsBeyondTheBufferOrMissingAreRefusedBeforeAnyPage) {
    peer.datasets = {peer_dataset("Abc", type60_short(3))};
    // The page count stands in the first six characters of the reply. The first two replies give
    // too large a count, the third is empty, so the peer sends nothing at all, and in the last the
    // six characters are blank and "20" stands in the field after them.
    for (const QByteArray& reply : {QByteArray("8201  0         "), QByteArray("999999"),
                                    QByteArray(""), QByteArray("      20        ")}) {
        peer.open_reply = reply;
        user = [] {
            palm_table()->go(1);
            EXPECT_FALSE(palm_download_1());
        };
        // The peer and the display live through all four rounds, so their logs are emptied to let
        // the counts below cover one round only.
        peer.commands.clear();
        s().display.boxes.clear();
        connect_palm();
        EXPECT_EQ(peer.page_requests(0), 0) << reply.data();
        ASSERT_EQ(s().display.boxes.size(), 1u) << reply.data();
        EXPECT_EQ(s().display.boxes[0].title, "Dataset has not been Downloaded");
        EXPECT_TRUE(s().display.boxes[0].text.endsWith("\nDownload terminated"));
        EXPECT_TRUE(files_in(s().log()).isEmpty());
    }
}

// One version reply with the last sample number expected after decoding. An empty version means
// that the peer stays silent, as sending no bytes writes nothing.
struct Correction {
    QByteArray version;
    qint64 last_decoded;
};

class PalmCorrectionTest : public PalmTest, public ::testing::WithParamInterface<Correction> {};

// A looping logger whose memory has wrapped: samples 1..8100 written, 5 of them counted bad.
TEST_P(PalmCorrectionTest, BadSamplesAreDroppedOnlyWithAVersionReply) {
    peer.version = GetParam().version;
    // The ring keeps the newest 8000 samples, 101 to 8100. With a version reply the 5 bad ones
    // come off the end, leaving 8095 as the last; without one the last stays 8100.
    peer.datasets = {peer_dataset("Loop", type60_pages(8100, 1, 5))};
    user = [] {
        palm_table()->go(1);
        EXPECT_TRUE(palm_download_1());
    };
    connect_palm();
    ASSERT_NE(s().active(), nullptr);
    const StoreApp::Rows rows = s().active_rows();
    ASSERT_FALSE(rows.sample.empty());
    // 101 is the oldest sample still in the ring and ten more are skipped, so decoding starts at
    // 111 in both cases.
    EXPECT_EQ(rows.sample.front(), 8100 - 8000 + 1 + 10); // FirstSampleNumber, not corrected
    EXPECT_EQ(rows.sample.back(), GetParam().last_decoded);
    // The emptiness test comes first because with a version reply there may be no box to look at.
    const bool recommended =
        !s().display.boxes.empty() && s().display.boxes[0].title == "Update ZelkDT Recommended";
    EXPECT_EQ(recommended, GetParam().version.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Versions, PalmCorrectionTest,
                         ::testing::Values(Correction{"ZelkDT 1.8", 8095}, Correction{"", 8100}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // version text with its space and dot can't be used.
                             return info.param.version.isEmpty() ? std::string("NoVersion")
                                                                 : std::string("Version");
                         });

TEST_F(PalmDialogueTest, AnEmptyListEndsTheDialogueAtOnce) {
    // A normal list puts names between stars, as in "*Abc*". Here the only star comes last, so no
    // name follows it.
    peer.fat_reply = "junk*";
    bool shown = false;
    user = [&] { shown = true; };
    connect_palm();
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes(),
              QByteArrayList{"No Datasets found: Zizizez found no Datasets on the Palm PDA"});
    EXPECT_EQ(s().display.boxes[0].icon, MessageIcon::Warning);
    // No file request may go out for an empty list, but the link must still be ended with
    // "Breaklink ".
    EXPECT_EQ(peer.commands, (QByteArrayList{"Get Ver   ", "Get FAT   ", "Breaklink "}));
    EXPECT_FALSE(in_use_after_dialogue);
    EXPECT_FALSE(publics().sys_connected);
}

} // namespace
} // namespace zelk::test
