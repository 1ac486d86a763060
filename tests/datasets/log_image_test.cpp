// The raw image ".log": its bytes, pages by position with filler pages for gaps, and the loader
// (the stored first sample, refusals that change nothing, the overwrite question).
#include "app/abandon.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "datasets/dataset_files.h"
#include "datasets/log_image.h"
#include "datasets/log_loader.h"
#include "datasets/registry.h"
#include "datasets/save.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

QByteArray page_of(char c) {
    return QByteArray(256, c);
}

TEST(LogImage, HeaderLinesByFamily) {
    EXPECT_EQ(log_first_line(101), "DATALOGGER v3.0 W3 DATAFILE:");
    EXPECT_EQ(log_first_line(60), "DATALOGGER v3.0 Z3 DATAFILE:");
    EXPECT_EQ(log_first_line(20), "DATALOGGER v2.0 ZN DATAFILE:");
    EXPECT_EQ(log_first_line(22), "DATALOGGER v2.0 KW DATAFILE:");
    EXPECT_EQ(log_first_line(30), "DATALOGGER v2.0 KW DATAFILE:");
    const QByteArray h = log_header(60, "07/03/2024 13:05:08");
    EXPECT_EQ(h, "DATALOGGER v3.0 Z3 DATAFILE:\r\nFile created            | 07/03/2024 "
                 "13:05:08\r\n" +
                     QByteArray(60, '-') + "\r\n");
}

TEST(LogImage, PagesKeepTheirPositionsAcrossGaps) {
    std::vector<QByteArray> raw(8200);
    QByteArray config(512, '\0');
    config[0] = char(101);
    for (int p = 2; p <= 4; ++p) // pages 5-9 not held: a logger without remote channels
        raw[size_t(p - 1)] = page_of(char('a' + p));
    raw[9] = page_of('J');  // page 10, the first data page
    raw[11] = page_of('L'); // page 12; page 11 was never read
    const QByteArray body = build_log_v3_body(5, 70, config, raw, 101, false, 12);
    ASSERT_EQ(body.size(), 8 + 512 + 8 * 256 + 3 * 256);
    EXPECT_EQ(body.mid(0, 8), QByteArray("\x05\0\0\0\x46\0\0\0", 8));
    EXPECT_EQ(body.mid(8 + 512 + 3 * 256, 256), log_filler_page()); // page 5

    const LogParse p = parse_log_image(log_header(101, "now") + body);
    ASSERT_EQ(p.error, LogError::None) << p.why.toStdString();
    EXPECT_TRUE(p.image.v3);
    EXPECT_EQ(p.image.first, 5);
    EXPECT_EQ(p.image.last, 70);
    ASSERT_EQ(p.image.calibration.size(), 8u);
    EXPECT_EQ(p.image.calibration[0], page_of('c'));
    ASSERT_EQ(p.image.memory.size(), 3u);
    EXPECT_EQ(p.image.memory[0], page_of('J'));
    EXPECT_TRUE(p.image.memory[1].isEmpty()); // the gap is not taken for data
    EXPECT_EQ(p.image.memory[2], page_of('L'));
}

TEST(LogImage, NewestGenerationDataStartsAtPage16) {
    std::vector<QByteArray> raw(8200);
    raw[15] = page_of('P'); // page 16
    raw[9] = page_of('X');  // page 10 is a set-up page of this generation, not data
    QByteArray config(512, '\0');
    config[0] = char(110);
    const QByteArray body = build_log_v3_body(1, 1, config, raw, 110, true, 16);
    ASSERT_EQ(body.size(), 8 + 512 + 8 * 256 + 256);
    EXPECT_EQ(body.right(256), page_of('P'));
}

TEST(LogImage, OlderGenerationBody) {
    const QByteArray image(109, 'i');
    const QByteArray body = build_log_v2_body(image, {1, 2, 255, 256 + 7});
    ASSERT_EQ(body.size(), 4 + 120 + 4);
    EXPECT_EQ(body.left(4), "    ");
    EXPECT_EQ(body.mid(4 + 109, 11), QByteArray(11, ' '));
    EXPECT_EQ(body.right(4), QByteArray("\x01\x02\xff\x07", 4));
    const LogParse p = parse_log_image(log_header(20, "now") + body);
    ASSERT_EQ(p.error, LogError::None);
    EXPECT_FALSE(p.image.v3);
    EXPECT_EQ(p.image.older, (std::vector<int>{1, 2, 255, 7}));
    EXPECT_EQ(parse_log_image(log_header(20, "now") + body.left(124)).error, LogError::NoData);
}

TEST(LogImage, DamagedAndForeignImagesAreRefused) {
    std::vector<QByteArray> raw(8200);
    raw[2] = page_of('d');
    QByteArray config(512, '\0');
    config[0] = char(60);
    const QByteArray good =
        log_header(60, "now") + build_log_v3_body(1, 9, config, raw, 60, false, 3);
    ASSERT_EQ(parse_log_image(good).error, LogError::None);
    struct Case {
        const char* what;
        QByteArray bytes;
        LogError error;
    } cases[] = {
        {"another kind of file", "DATALOGGER v1.0 XX\r\n\r\n--\r\n" + good.mid(40),
         LogError::NotSupported},
        {"no line ends at all", "PK\x03\x04 zip", LogError::NotSupported},
        {"cut inside the lines", good.left(40), LogError::Damaged},
        {"cut inside the configuration", good.left(good.size() - 256 - 256 - 10),
         LogError::Damaged},
        {"cut inside the calibration page", good.left(good.size() - 256 - 10), LogError::Damaged},
        {"cut inside a memory page", good.left(good.size() - 1), LogError::Damaged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_log_image(c.bytes).error, c.error) << c.what;
    QByteArray backwards = good;
    backwards[good.indexOf("\r\n-") + 64] = 9; // first sample 9, last 9 stays: fine
    EXPECT_EQ(parse_log_image(backwards).error, LogError::None);
    backwards[good.indexOf("\r\n-") + 64] = 10; // first 10 > last 9
    EXPECT_EQ(parse_log_image(backwards).error, LogError::Damaged);
    // A logger without samples: last 0, whatever the first.
    const QByteArray empty =
        log_header(60, "now") + build_log_v3_body(1, 0, config, raw, 60, false, 3);
    const LogParse none = parse_log_image(empty);
    EXPECT_EQ(none.error, LogError::None);
    EXPECT_EQ(none.image.first, 0);
    EXPECT_EQ(none.image.last, 0);
    QByteArray old_type = good;
    old_type[good.indexOf("\r\n-") + 64 + 8] = 20; // a configuration of type 20 in a v3.0 body
    EXPECT_EQ(parse_log_image(old_type).error, LogError::Damaged);
}

TEST(LogImage, AFullMemoryReadsAndOnePageMoreIsRefused) {
    std::vector<QByteArray> raw(8200, page_of('d'));
    QByteArray config(512, '\0');
    config[0] = char(60); // data pages 3 .. 8200 of raw_data
    const QByteArray full =
        log_header(60, "now") + build_log_v3_body(1, 9, config, raw, 60, false, 8200);
    const LogParse parsed = parse_log_image(full);
    ASSERT_EQ(parsed.error, LogError::None) << parsed.why.toStdString();
    EXPECT_EQ(parsed.image.memory.size(), 8198u);
    EXPECT_EQ(parse_log_image(full + page_of('d')).error, LogError::Damaged);
}

class LogLoadTest : public StoreTest {
  protected:
    // Saves samples first..last of a download and returns the ".log" path.
    QString saved_log(qint64 first, qint64 last) {
        s().connect_and_download(first, last);
        EXPECT_TRUE(saveas("DefaultFileName")) << s().publics().errormessage.data();
        return s().publics().full_log_file_name;
    }
    // Opens a copy of the probe catalogue whose first equations all fail (the shipped one stays).
    void fail_every_first_equation() {
        Tables& tables = *shared_tables();
        const QString copy = s().dbf("probes_copy.dbf");
        ASSERT_TRUE(tables.table("probes")->copy_to(copy));
        tables.close("probes");
        ASSERT_TRUE(tables.open("probes", copy));
        dbf::Table* probes = tables.table("probes");
        for (probes->go_top(); !probes->eof(); probes->skip())
            ASSERT_TRUE(probes->replace("firsteq", dbf::Value(QByteArray("x/0"))));
    }
    // The registry and the download buffers, to see that a refused load changed nothing.
    struct State {
        QByteArrayList names;
        QByteArray config;
        std::vector<QByteArray> raw;
        QByteArray shown;
        friend bool operator==(const State&, const State&) = default;
    };
    State state() {
        return {s().names(), s().publics().configstring, s().publics().raw_data, s().active_name()};
    }
};

TEST_F(LogLoadTest, ASavedImageLoadsBackToTheSameSamples) {
    const QString log = saved_log(1, 300);
    const StoreApp::Rows downloaded = s().active_rows();
    ASSERT_EQ(downloaded.sample.size(), 300u);
    restart();
    ASSERT_TRUE(load_data_file(log)) << s().publics().errormessage.data();
    EXPECT_EQ(s().active_name(), QFileInfo(log).completeBaseName().toLatin1());
    EXPECT_EQ(s().active_rows(), downloaded);
    EXPECT_EQ(s().display.last_status().right(15), "Load Successful");
    EXPECT_EQ(s().publics().configstring.size(), 512);
}

TEST_F(LogLoadTest, TheStoredFirstSampleIsTheFirstDecoded) {
    // A download of samples 101-300 only (an update, or a range chosen in Logger Control).
    const QString log = saved_log(101, 300);
    const StoreApp::Rows downloaded = s().active_rows();
    ASSERT_EQ(downloaded.sample.front(), 101);
    restart();
    ASSERT_TRUE(load_data_file(log));
    EXPECT_EQ(s().active_rows(), downloaded);
}

TEST_F(LogLoadTest, APageMissingFromTheDownloadShiftsNoLaterPage) {
    s().connect_and_download(1, 300); // four-byte samples: 64 a page, pages 3-7
    const StoreApp::Rows all = s().active_rows();
    s().publics().raw_data[3].clear(); // page 4 (samples 65-128) was not held
    ASSERT_TRUE(write_log_image(s().log("gap.log")));
    ASSERT_TRUE(load_data_file(s().log("gap.log")));
    const StoreApp::Rows loaded = s().active_rows();
    ASSERT_EQ(loaded.sample.size(), 300u - 64u) << s().publics().errormessage.data();
    EXPECT_EQ(loaded.sample[63], 64);
    EXPECT_EQ(loaded.sample[64], 129); // the samples after the gap keep their own values
    const size_t per_row = all.values.size() / 300;
    EXPECT_TRUE(std::equal(loaded.values.begin() + 64 * per_row, loaded.values.end(),
                           all.values.begin() + 128 * per_row));
}

TEST_F(LogLoadTest, TruncatedOrForeignFilesChangeNothing) {
    const QString log = saved_log(1, 300);
    const QByteArray bytes = read_bytes(log);
    write_bytes(s().log("cut.log"), bytes.left(bytes.size() - 300));
    write_bytes(s().log("short.log"), bytes.left(bytes.size() - 256 * 2)); // whole pages gone
    write_bytes(s().log("other.dat"), "This is a text file\r\nnothing else\r\n");
    write_bytes(s().log("lines.log"), "DATALOGGER v3.0 Z3 DATAFILE:\r\n");
    // An older program's file cut inside its configuration image.
    write_bytes(s().log("older.dat"),
                log_header(20, "now") + build_log_v2_body(QByteArray(109, 'c'), {1, 2}).left(60));
    const State before = state();
    for (const char* name : {"cut.log", "short.log", "other.dat", "lines.log", "older.dat"}) {
        s().display.boxes.clear();
        EXPECT_FALSE(load_data_file(s().log(name))) << name;
        ASSERT_EQ(s().display.boxes.size(), 1u) << name;
        EXPECT_TRUE(s().display.boxes[0].text.contains(name)) << s().display.boxes[0].text.data();
        EXPECT_EQ(s().display.boxes[0].title, "Load Failed");
        EXPECT_TRUE(state() == before) << name;
        EXPECT_TRUE(
            find_file_nocase(s().dbf(), QString(name).section('.', 0, 0) + ".dbf").isEmpty())
            << name;
    }
}

TEST_F(LogLoadTest, AnImageRefusedForItsSampleNumbersLeavesAnEmptyRegistryAsItWas) {
    // An image naming more samples than the logger can hold, loaded into an empty registry.
    s().connect_and_download(1, 50);
    QByteArray bytes =
        log_header(60, "now") + build_log_v3_body(1, 900000, s().publics().configstring,
                                                  s().publics().raw_data, 60, false, 10);
    write_bytes(s().log("Far.log"), bytes);
    Registry reg = *registry();
    remove_named(reg, {kConnectedLogger});
    restart();
    const QByteArrayList empty = s().names();
    ASSERT_EQ(empty, QByteArrayList{"Empty"});
    EXPECT_FALSE(load_data_file(s().log("Far.log")));
    EXPECT_EQ(s().display.boxes.back().title, "Load Failed");
    EXPECT_TRUE(s().display.boxes.back().text.contains("more than the logger holds"))
        << s().display.boxes.back().text.data();
    EXPECT_EQ(s().names(), empty);
    EXPECT_EQ(s().master().reccount(), s().submaster().reccount());
    EXPECT_EQ(s().active_name(), "Empty");
    EXPECT_TRUE(existing_dataset_table("Far").isEmpty());
    restart();
    EXPECT_EQ(s().names(), empty);
    // A registry without even its placeholder gets none from a refused load.
    Registry again = *registry();
    remove_named(again, {kEmptyName});
    ASSERT_EQ(s().master().reccount(), 0);
    EXPECT_FALSE(load_data_file(s().log("Far.log")));
    EXPECT_EQ(s().master().reccount(), 0);
    EXPECT_EQ(s().submaster().reccount(), 0);
}

TEST_F(LogLoadTest, CancelInAnEquationFaultLeavesNothingOfTheLoad) {
    const QString log = saved_log(1, 50);
    QFile::copy(log, s().log("again.log"));
    ASSERT_NO_FATAL_FAILURE(fail_every_first_equation());
    const State before = state();
    s().dialogs.answers = {Answer::Cancel};
    EXPECT_THROW(load_data_file(s().log("again.log")), AbandonAction);
    EXPECT_TRUE(state() == before);
    EXPECT_TRUE(existing_dataset_table("Again").isEmpty());
}

// Every way a load from the menu ends names the system folder current; an action abandoned in
// the middle (Cancel in an equation fault) leaves the current folder where it found it.
TEST_F(LogLoadTest, EveryEndOfALoadLeavesTheFolderItNames) {
    const QString log = saved_log(1, 50); // its own name is already a dataset
    QFile::copy(log, s().log("again.log"));
    write_bytes(s().log("other.dat"), "This is a text file\r\nnothing else\r\n");
    const QString system = s().publics().folder_system;
    const QString before = root_.path(); // not one of the folders a load names
    struct Case {
        const char* name;
        QString chosen;
        std::deque<Answer> answers;
        bool failing_equations;
        QString folder;
    };
    const std::vector<Case> cases = {
        {"cancelled", "", {}, false, system},
        {"halted", log, {Answer::No}, false, system},
        {"failed", s().log("other.dat"), {}, false, system},
        {"abandoned", s().log("again.log"), {Answer::Cancel}, true, before},
    };
    for (const Case& c : cases) {
        if (c.failing_equations) ASSERT_NO_FATAL_FAILURE(fail_every_first_equation());
        ASSERT_TRUE(QDir::setCurrent(before));
        s().chosen = {c.chosen};
        s().dialogs.answers = c.answers;
        try {
            loaddata();
        } catch (const AbandonAction&) {
        }
        EXPECT_EQ(QDir::current().canonicalPath().toStdString(),
                  QDir(c.folder).canonicalPath().toStdString())
            << c.name;
    }
}

TEST_F(LogLoadTest, AnExistingDatasetIsReplacedOnlyWhenTheUserAgrees) {
    const QString log = saved_log(1, 50); // its own name is already a dataset
    const State before = state();
    s().dialogs.answers = {Answer::No};
    EXPECT_FALSE(load_data_file(log));
    ASSERT_EQ(s().dialogs.asked.size(), 1);
    EXPECT_TRUE(s().dialogs.asked[0].startsWith("WARNING! Data could be lost: WARNING!"));
    EXPECT_EQ(s().display.boxes.back().title, "Load HALTED");
    EXPECT_TRUE(state() == before);
    // A ".dat" of the same name asks too.
    QFile::copy(log, s().log(QFileInfo(log).completeBaseName() + ".dat"));
    s().dialogs.answers = {Answer::No};
    EXPECT_FALSE(load_data_file(s().log(QFileInfo(log).completeBaseName() + ".dat")));
    EXPECT_EQ(s().dialogs.asked.size(), 2);
}

} // namespace
} // namespace zelk::test
