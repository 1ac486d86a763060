// The registry pair mechanics: the sync key, whole-name comparison of the reserved names,
// proper case, the data table layout of newtable and what setactive opens.
#include "app/publics.h"
#include "datasets/dds_table.h"
#include "datasets/registry.h"
#include "store_fixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

TEST(SyncKey, JulianDayAndRightAlignedSeconds) {
    const QDate day(2024, 1, 1); // Julian day number 2460311
    struct Case {
        QTime time;
        const char* key;
    } cases[] = {
        {QTime(0, 15, 5), "2460311.  905"},
        {QTime(12, 0, 0), "2460311.43200"},
        {QTime(0, 0, 0, 400), "2460311.    0"},
        {QTime(23, 59, 59, 600), "2460311.86400"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sync_key(QDateTime(day, c.time)), c.key) << c.key;
    EXPECT_EQ(sync_key(QDateTime(day, QTime(0, 15, 5))).size(), 13);
}

TEST(ProperCase, FirstLetterOfEachBlankSeparatedWord) {
    EXPECT_EQ(proper_case("ZL60_SN0001234_TRIP3_Ver_2"), "Zl60_sn0001234_trip3_ver_2");
    EXPECT_EQ(proper_case("connected logger"), "Connected Logger");
    EXPECT_EQ(proper_case("  two  blanks"), "  Two  Blanks");
    EXPECT_EQ(proper_case("sub/site a"), "Sub/site A");
}

class RegistryTest : public StoreTest {
  protected:
    // Appends a pair with these fields on master.
    qint64 add(const QByteArray& name,
               std::initializer_list<std::pair<const char*, dbf::Value>> fields = {}) {
        Registry reg = *registry();
        const qint64 rec = append_pair(reg);
        EXPECT_NE(rec, 0);
        s().master().replace("filename", dbf::Value(name));
        for (const auto& [field, value] : fields)
            EXPECT_TRUE(s().master().replace(field, value)) << field;
        return rec;
    }
    QByteArrayList columns(const QString& table) {
        dbf::Table t;
        EXPECT_TRUE(t.open(s().dbf(table), dbf::OpenMode::ReadOnly)) << t.error().toStdString();
        QByteArrayList names;
        for (const dbf::FieldDef& f : t.fields())
            names << f.name;
        return names;
    }
    static QByteArray modes(std::initializer_list<int> bytes) {
        QByteArray m(15, '\0');
        int i = 0;
        for (int b : bytes)
            m[i++] = char(b);
        return m;
    }
};

TEST_F(RegistryTest, NewPairsCarryOneKeyInBothHalves) {
    ASSERT_TRUE(s().started);
    const qint64 rec = add("Site");
    s().tables().go_registry(rec);
    EXPECT_TRUE(s().master().get("sync").text().startsWith("2460377.4710")); // 7 March 2024
    EXPECT_EQ(s().submaster().get("sync").text(), s().master().get("sync").text());
    EXPECT_EQ(s().master().reccount(), s().submaster().reccount());
}

TEST_F(RegistryTest, KeysNeverRepeatWhateverTheClockDoes) {
    // The clock stands still: the start-up's "Empty" pair and three more within one second.
    ASSERT_EQ(s().names(), QByteArrayList{"Empty"});
    auto& clock = static_cast<ManualClock&>(s().app().clock());
    const auto dataset = [&](const char* name) {
        add(name);
        ASSERT_TRUE(newtable(name)); // a pair without its table goes at the next start
    };
    for (const char* name : {"A", "B", "C"})
        dataset(name);
    // Put back an hour, and a second run of the program on the same registry.
    clock.set_now(clock.now().addSecs(-3600));
    dataset("D");
    restart();
    dataset("E");
    QSet<QByteArray> keys;
    for (qint64 n = 1; n <= s().master().reccount(); ++n) {
        ASSERT_TRUE(s().tables().go_registry(n));
        const QByteArray key = s().master().get("sync").text();
        EXPECT_EQ(s().submaster().get("sync").text(), key) << n;
        keys.insert(key);
        // Day number, ".", seconds of the day right-aligned in 5: 13 characters.
        ASSERT_EQ(key.size(), 13) << key.data();
        EXPECT_TRUE(key.startsWith("2460377.")) << key.data();
        bool ok = false;
        EXPECT_LT(key.mid(8).trimmed().toInt(&ok), 86400);
        EXPECT_TRUE(ok) << key.data();
    }
    EXPECT_EQ(keys.size(), s().master().reccount());
    EXPECT_EQ(s().names(), (QByteArrayList{"A", "B", "C", "D", "E"})); // "Empty" went at start
}

TEST_F(RegistryTest, ReservedNamesAreWholeNames) {
    add("Temperature_1");
    add("Temp");
    add("Deleted Site");
    add("Connected Logger 2");
    Registry reg = *registry();
    EXPECT_EQ(remove_named(reg, {kTempName, kDeleteName, kConnectedLogger}), 1);
    EXPECT_EQ(s().names(),
              (QByteArrayList{"Empty", "Temperature_1", "Deleted Site", "Connected Logger 2"}));
    EXPECT_EQ(s().master().reccount(), s().submaster().reccount());
}

TEST_F(RegistryTest, NewtableColumnsFollowTheModeBytes) {
    struct Case {
        QByteArray modes, rmodes;
        bool hasremote;
        QByteArrayList columns;
    } cases[] = {
        {modes({15}),
         {},
         false,
         {"SAMPLE", "DATETIME", "CH1PNT", "CH1AVE", "CH1MAX", "CH1MIN", "SI1PNT", "SI1AVE",
          "SI1MAX", "SI1MIN"}},
        {modes({129}), {}, false, {"SAMPLE", "DATETIME", "CH1PNT", "SI1PNT"}},
        {modes({0, 0, 0, 0, 2}), modes({1}), false, {"SAMPLE", "DATETIME", "CH5AVE", "SI5AVE"}},
        {modes({1, 0, 0, 0, 2}),
         modes({1}),
         true,
         {"SAMPLE", "DATETIME", "CH1PNT", "CH5AVE", "CH16PNT", "SI1PNT", "SI5AVE", "SI16PNT"}},
        {modes({0xf0}), {}, false, {"SAMPLE", "DATETIME"}},
    };
    for (const Case& c : cases) {
        add("Layout", {{"modes", dbf::Value(c.modes)},
                       {"rmodes", dbf::Value(c.rmodes.isEmpty() ? modes({}) : c.rmodes)},
                       {"hasremote", dbf::Value(c.hasremote)}});
        ASSERT_TRUE(newtable("Layout")) << s().publics().errormessage.data();
        EXPECT_EQ(columns("Layout.dbf"), c.columns) << c.modes.toHex().data();
    }
    // The column types are the template's (blankstru): integers, a date-time and doubles.
    dbf::Table t;
    ASSERT_TRUE(t.open(s().dbf("Layout.dbf"), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(t.field(0).type, dbf::FieldType::Integer);
    EXPECT_EQ(t.field(1).type, dbf::FieldType::DateTime);
}

TEST_F(RegistryTest, NewtableOverAnOpenTableClosesActiveAndEmptiesIt) {
    s().connect_and_download(1, 20);
    ASSERT_EQ(s().active()->count(), 20);
    ASSERT_TRUE(newtable()); // "Connected Logger" again
    EXPECT_EQ(s().active(), nullptr);
    dbf::Table t;
    ASSERT_TRUE(t.open(s().dbf("Connected Logger.dbf"), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(t.count(), 0);
    // No second file differing only in case appears.
    EXPECT_EQ(files_in(s().dbf()).filter("connected", Qt::CaseInsensitive),
              QStringList{"Connected Logger.dbf"});
}

TEST_F(RegistryTest, SetactiveOpensWhatTheActiveRecordNames) {
    s().connect_and_download(1, 5);
    Registry reg = *registry();
    // "Disconnected Logger" reads the connected logger's table.
    s().tables().go_registry(s().active_record());
    s().master().replace("filename", dbf::Value(QByteArray(kDisconnectedLogger)));
    setactive();
    ASSERT_NE(s().active(), nullptr);
    EXPECT_TRUE(s().active()->path().endsWith("Connected Logger.dbf"));

    // A derived dataset opens by ".dds", found whatever the letter case on disk.
    QString why;
    ASSERT_TRUE(write_dds_table(
        s().dbf("JOIN1.DDS"), {{"Temp:Pnt", 1, "C", 1}},
        {{1, 2},
         {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 1, 1), QTime(0, 10))},
         {1.5, 2.5}},
        &why))
        << why.toStdString();
    const qint64 join = add("join1", {{"is_dds", dbf::Value(true)}});
    make_only_active(reg, join);
    setactive();
    ASSERT_NE(s().active(), nullptr);
    EXPECT_TRUE(s().active()->path().endsWith("JOIN1.DDS"));
    EXPECT_EQ(s().tables().recno("master"), join);

    // A blank name, or no active record: no alias open.
    s().master().replace("filename", dbf::Value(QByteArray()));
    setactive();
    EXPECT_EQ(s().active(), nullptr);
    clear_flags(s().master(), false);
    setactive();
    EXPECT_EQ(s().active(), nullptr);
}

} // namespace
} // namespace zelk::test
