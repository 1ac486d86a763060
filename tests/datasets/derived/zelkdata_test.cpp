// The developer formats: the ZELKDATA container written and taken apart again, the older packed
// file opened (and refused when it is not sound), and Make DDS tables that register and open
// in a view.
#include "app/publics.h"
#include "datasets/derived/zelkdata_container.h"
#include "datasets/derived/zelkdata_makedds.h"
#include "view_fixture.h"
#include "views/view_data.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// The tests save the active dataset as a container, cut it into its parts and open each part as a
// table of its own. The same parts, put behind a different header, make the older packed file, so
// the reader of that format is tested with real tables and with ones spoiled on purpose. Make DDS
// is tested from its settings through the written table to an open view.
class ZelkdataTest : public ViewTest {
  protected:
    void make_site1() {
        // Channel 1 logs point and average, so sample s holds s and s + 0.5. The divisor 2.0 keeps
        // the half, which an integer division would drop.
        make_dataset("Site1", {{1, 3, "Air", "C", 1, 1}},
                     fixture_rows(1, 5, 2, [](qint64 s, int k) { return double(s) + k / 2.0; }));
    }
    // The pieces of a container in the order in which they lie in the file.
    struct Parts {
        QByteArray header, master, submaster, data;
    };
    // Splits the header at its commas: items 3, 4 and 5 are the lengths of master, submaster and
    // data, which follow one another from byte 100. This holds only while time and version contain
    // no comma. A missing item reads as 0, so a malformed header ends in the size check, which
    // also catches bytes left over at the end.
    static Parts parts_of(const QByteArray& file) {
        Parts p;
        p.header = file.left(kZelkdataHeaderSize);
        const QList<QByteArray> items = p.header.split(',');
        const qint64 l1 = items.value(3).toLongLong(), l2 = items.value(4).toLongLong(),
                     d = items.value(5).toLongLong();
        p.master = file.mid(100, l1);
        p.submaster = file.mid(100 + l1, l2);
        p.data = file.mid(100 + l1 + l2, d);
        EXPECT_EQ(file.size(), 100 + l1 + l2 + d);
        return p;
    }
    // An older packed file made of the parts of a container.
    static QByteArray old_packed(const Parts& p, const QByteArray& l1 = {},
                                 const QByteArray& l2 = {}) {
        // The header is 8 + 32 + 7 + 2 + 7 + 44 = 100 bytes, with the two lengths in fields of 7
        // at bytes 40 and 49. The length of the data table isn't stored. A length passed in
        // replaces the true one, which is how the tests make a damaged file.
        QByteArray head = "Zelkdata" + QByteArray(32, 'x');
        head += (l1.isEmpty() ? QByteArray::number(p.master.size()) : l1).rightJustified(7, ' ');
        head += "xx";
        head += (l2.isEmpty() ? QByteArray::number(p.submaster.size()) : l2).leftJustified(7, ' ');
        head += QByteArray(44, 'x');
        return head + p.master + p.submaster + p.data;
    }
    // A table is opened by path, so a part has to be written to a temporary file first.
    QString table_file(const QString& name, const QByteArray& bytes) {
        const QString path = temp(name);
        write_bytes(path, bytes);
        return path;
    }
};

TEST(ZelkdataHeader, HoldsTimeVersionAndLengthsFilledTo100) {
    // The version is cut after its second number. The text takes 68 bytes here, and 32 stars fill
    // it to 100.
    const QByteArray h = zelkdata_header("07/03/2024 13:05:08", "7.0.0.1", 1234, 567, 89012);
    EXPECT_EQ(h, "ZELKDATA, Created 07/03/2024 13:05:08, using Ver 7.0,1234,567,89012," +
                     QByteArray(32, '*'));
    EXPECT_EQ(h.size(), 100);
    EXPECT_EQ(zelkdata_header("x", "7", 1, 2, 3),
              "ZELKDATA, Created x, using Ver 7,1,2,3," + QByteArray(61, '*'));
    // An 80-character time would bring the text to 120 bytes. The result is then empty rather than
    // cut or longer, because the first table has to start at byte 100.
    EXPECT_TRUE(zelkdata_header(QByteArray(80, '9'), "7.0.0.1", 1, 2, 3).isEmpty());
}

TEST_F(ZelkdataTest, TheContainerHoldsThePairAndTheTableAndTheClockStays24Hours) {
    make_site1();
    // Starting from the 12-hour clock shows that the save switches the setting itself; it stays at
    // 24 hours afterwards.
    s().app().environment.date_time.hours = ClockHours::Twelve;
    const QString path = save_ZELKDATA();
    ASSERT_FALSE(path.isEmpty()) << s().publics().errormessage.data();
    EXPECT_EQ(path, s().data("Site1.zelkdata"));
    EXPECT_EQ(s().app().environment.date_time.hours, ClockHours::TwentyFour);

    const QByteArray file = read_bytes(path);
    const Parts p = parts_of(file);
    EXPECT_TRUE(p.header.startsWith("ZELKDATA, Created "));
    // An hour of 13 can appear only if the switch came before the header was built.
    EXPECT_TRUE(p.header.contains(" 13:05:08, using Ver ")) << p.header.data();
    EXPECT_TRUE(p.header.endsWith("*"));
    ASSERT_FALSE(s().display.boxes.empty());
    EXPECT_EQ(s().display.boxes.back().text, p.header + "\r " + QByteArray::number(file.size()) +
                                                 " bytes written " + path.toLatin1());

    dbf::Table m, sub, data;
    ASSERT_TRUE(m.open(table_file("m.dbf", p.master), dbf::OpenMode::ReadOnly));
    ASSERT_TRUE(sub.open(table_file("s.dbf", p.submaster), dbf::OpenMode::ReadOnly));
    ASSERT_TRUE(data.open(table_file("d.dbf", p.data), dbf::OpenMode::ReadOnly));
    // Master and submaster are cut down to the one record of this dataset, and the sync key joins
    // the two halves.
    EXPECT_EQ(m.count(), 1);
    EXPECT_EQ(m.get("filename").text(), "Site1");
    EXPECT_EQ(sub.count(), 1);
    EXPECT_EQ(sub.get("sync").text(), m.get("sync").text());
    EXPECT_EQ(StoreApp::rows_of(data), s().active_rows());
}

TEST_F(ZelkdataTest, EachPairsContainerCarriesItsOwnSubmasterHalf) {
    // Two datasets made within one second; the container finds the submaster half by its key.
    make_site1();
    // The submaster stands on the record of the dataset just made, so each of the two marks lands
    // in its own half.
    s().submaster().replace("ch16long", dbf::Value(QByteArray("First")));
    make_dataset("Site2", {{1, 3, "Air", "C", 1, 1}},
                 fixture_rows(1, 3, 1, [](qint64, int) { return 1.0; }));
    s().submaster().replace("ch16long", dbf::Value(QByteArray("Second")));
    const Parts p = parts_of(read_bytes(save_ZELKDATA()));
    dbf::Table m, sub;
    ASSERT_TRUE(m.open(table_file("m.dbf", p.master), dbf::OpenMode::ReadOnly));
    ASSERT_TRUE(sub.open(table_file("s.dbf", p.submaster), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(m.get("filename").text().trimmed(), "Site2");
    // First in this place would mean that the half of the other dataset was packed.
    EXPECT_EQ(sub.get("ch16long").text().trimmed(), "Second");
    EXPECT_EQ(sub.get("sync").text(), m.get("sync").text());
}

TEST_F(ZelkdataTest, TheOlderPackedFileRegistersItsDatasetButNeverAsLive) {
    make_site1();
    s().tables().go_registry(s().active_record());
    // Sets the flag in the record before it is packed, so the file really carries it and the check
    // after opening proves that it was cleared.
    s().master().replace("live", dbf::Value(true));
    const Parts p = parts_of(read_bytes(save_ZELKDATA()));
    // Rows and names are taken before the open, which makes the new dataset the active one.
    const StoreApp::Rows rows = s().active_rows();
    const QByteArrayList names = s().names();
    // open_zelkDS takes no path and finds the file under this name in the data folder. The dataset
    // is registered under the same name.
    write_bytes(s().data("aaaaaaaaaa.ZelkDS"), old_packed(p));

    ASSERT_TRUE(open_zelkDS()) << s().publics().errormessage.data();
    EXPECT_EQ(s().active_name(), "aaaaaaaaaa");
    EXPECT_FALSE(s().master().get("live").logical());
    EXPECT_EQ(s().names(), names + QByteArrayList{"aaaaaaaaaa"});
    EXPECT_TRUE(QFile::exists(s().dbf("aaaaaaaaaa.dbf")));
    EXPECT_EQ(s().active_rows(), rows);
    EXPECT_TRUE(s().display.last_status().endsWith("Open Successful"));
    // Several boxes may be shown and their order isn't fixed here, so all of them are searched for
    // the one with the two lengths.
    bool lengths_shown = false;
    for (const auto& b : s().display.boxes)
        lengths_shown |= b.text == QByteArray::number(p.master.size()) + "..." +
                                       QByteArray::number(p.submaster.size());
    EXPECT_TRUE(lengths_shown);
}

TEST_F(ZelkdataTest, AnUnsoundPackedFileIsRefusedAndNothingIsRegistered) {
    make_site1();
    const Parts p = parts_of(read_bytes(save_ZELKDATA()));
    const QByteArrayList names = s().names();
    // The master keeps its size and loses its content, so the lengths add up and only opening it
    // as a table can fail.
    Parts garbage = p;
    garbage.master = QByteArray(p.master.size(), 'g');
    // The signature is compared with case: the capitals with which a container starts are not
    // accepted here.
    QByteArray upper = old_packed(p);
    upper.replace(0, 8, "ZELKDATA");
    // The first two cases fail at the signature, one of them shorter than the header itself. Then
    // come a length that reaches past the end of the file, one that isn't a number, a master that
    // is no table, and a data table cut off after 40 bytes.
    const struct {
        QByteArray file;
        const char* box;
    } cases[] = {
        {upper, "This is not an Zelk Data File"},
        {"Zelk", "This is not an Zelk Data File"},
        {old_packed(p, "9999999"), "This Zelk Data File is damaged"},
        {old_packed(p, "12a"), "This Zelk Data File is damaged"},
        {old_packed(garbage), "This Zelk Data File is damaged"},
        {old_packed(p).left(100 + p.master.size() + p.submaster.size() + 40),
         "This Zelk Data File is damaged"},
    };
    for (const auto& c : cases) {
        write_bytes(s().data("aaaaaaaaaa.ZelkDS"), c.file);
        // Cleared for each case, so the last box can't be left over from the one before.
        s().display.boxes.clear();
        EXPECT_FALSE(open_zelkDS());
        ASSERT_FALSE(s().display.boxes.empty());
        EXPECT_TRUE(s().display.boxes.back().text.startsWith(c.box))
            << s().display.boxes.back().text.data();
        EXPECT_EQ(s().names(), names);
        // A refusal must leave neither a name in the registry nor a data table on disk.
        EXPECT_FALSE(QFile::exists(s().dbf("aaaaaaaaaa.dbf")));
    }
    // With no file at all the open fails as well, and the names stay as they were.
    QFile::remove(s().data("aaaaaaaaaa.ZelkDS"));
    EXPECT_FALSE(open_zelkDS());
    EXPECT_EQ(s().names(), names);
}

TEST_F(ZelkdataTest, MakeDdsWritesTheChannelsItNamesAndTheTableOpensInAView) {
    dbf::Table work;
    QString why;
    ASSERT_TRUE(open_makedds_work_table(temp(), &work, &why)) << why.toStdString();
    MakeDdsSettings m = read_makedds(work);
    EXPECT_EQ(m.filename, "Demo"); // the template's example row
    EXPECT_EQ(m.numofch, 2);
    m.filename = "Trial";
    m.samples = 10;
    m.period = 300;
    m.numofch = 3;
    // The fields are name, units, probe, decimals and the two limits.
    m.channels[2] = {"Flat", "m", 30, 2, 7, 7};
    ASSERT_TRUE(write_makedds(work, m));
    EXPECT_EQ(read_makedds(work).channels[2].name, "Flat");
    // The header starts with the number of channels and puts the decimals before the units, unlike
    // the settings, so Flat reads 2, m, 30.
    EXPECT_EQ(makedds_header(m), "3,Temperature,1,\xB0"
                                 "C,1,Humidity,1,%RH,11,Flat,2,m,30,");

    QString written;
    double u = 0;
    // Climbs in steps of 0.1 and falls back to 0, staying below 1, so the table is the same in
    // each run. It works on u by reference, which has to outlive the call.
    const auto uniform = [&u] { return u = u >= 0.9 ? 0.0 : u + 0.1; };
    ASSERT_TRUE(make_dds(m, s().log(), uniform, &written, &why)) << why.toStdString();
    EXPECT_EQ(written, s().log("Trial.dds"));
    dbf::Table t;
    ASSERT_TRUE(t.open(written, dbf::OpenMode::ReadOnly));
    ASSERT_EQ(t.field_count(), 6); // Sample, Datetime, D1 .. D3, dds
    EXPECT_EQ(t.count(), 10);
    t.go(10);
    EXPECT_EQ(t.get("Sample").integer(), 10);
    // Sample 1 lies at the start time itself, so sample 10 is 9 periods later, 2700 seconds.
    EXPECT_EQ(t.get("Datetime").datetime(), m.start.addSecs(9 * 300));
    EXPECT_EQ(t.get("D3").number(), 7); // equal limits: that value in every row
    // Fields count from 0, so 2 and 3 are D1 and D2. Their limits, 10 to 30 and 40 to 90, come
    // from the example row of the template.
    t.scan([&](const dbf::RecordView& r) {
        EXPECT_GE(r.number(2), 10);
        EXPECT_LE(r.number(2), 30);
        EXPECT_GE(r.number(3), 40);
        EXPECT_LE(r.number(3), 90);
        return true;
    });
    // Closed before the same file is registered and opened again by the view.
    t.close();

    ASSERT_TRUE(register_derived_dataset(written)) << s().publics().errormessage.data();
    auto v = DatasetView::open(1, 1);
    ASSERT_NE(v, nullptr) << s().publics().errormessage.data();
    EXPECT_EQ(v->props().numberofchannels(), 3);
    EXPECT_EQ(v->props().readings[2].long_name, "Flat");
    v->discard();
}

// A draw of 0.5 means no move, and 1 or 0 moves by 1 up or down on a range of 100. The first value
// is already one move away from the middle, hence 51 and 49. After 50 moves the walk reaches its
// limit and is held there for the rest of the 200 values.
TEST(MakeDds, TheRandomWalkStartsInTheMiddleMovesHalfAStepAndStaysInRange) {
    const auto always = [](double u) { return [u] { return u; }; };
    const std::vector<double> still = random_walk(0, 100, 3, always(0.5));
    EXPECT_EQ(still, (std::vector<double>{50, 50, 50}));
    const std::vector<double> up = random_walk(0, 100, 200, always(1.0));
    EXPECT_DOUBLE_EQ(up[0], 51);
    EXPECT_EQ(up.back(), 100);
    const std::vector<double> down = random_walk(100, 0, 200, always(0.0)); // limits either way
    EXPECT_DOUBLE_EQ(down[0], 49);
    EXPECT_EQ(down.back(), 0);
}

TEST(MakeDds, SettingsWithoutADatasetAreRefused) {
    MakeDdsSettings base;
    base.filename = "x";
    base.start = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    base.samples = 2;
    base.period = 60;
    base.numofch = 1;
    // Spoils one setting in a copy of the base, so each case has a single reason to be refused.
    const auto with = [&](auto change) {
        MakeDdsSettings s = base;
        change(s);
        return s;
    };
    const MakeDdsSettings bad[] = {
        with([](MakeDdsSettings& s) { s.filename = "  "; }),
        with([](MakeDdsSettings& s) { s.numofch = 0; }),
        with([](MakeDdsSettings& s) { s.samples = 0; }),
        with([](MakeDdsSettings& s) { s.samples = kMakeDdsMaxSamples + 1; }),
        with([](MakeDdsSettings& s) { s.period = 0; }),
    };
    QTemporaryDir dir;
    for (const MakeDdsSettings& s : bad) {
        QString why;
        EXPECT_FALSE(make_dds(
            s, dir.path(), [] { return 0.5; }, nullptr, &why));
        EXPECT_FALSE(why.isEmpty());
    }
    // The settings are checked before a file is created, so no refusal leaves one behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace zelk::test
