// The small procedures many windows share: HTML page names, the logger type in words, the
// period in words (over the second viewer's registry) and the factory pair's second half.
#include "app/publics.h"
#include "link/write_commands.h"
#include "setup/html_file_name.h"
#include "setup/logger_words.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Checks helpers that turn a name, a type code or a number of seconds into text, and one that
// lines up two tables. The first two tests are plain input and output lists. The others run on the
// store fixture, where the helpers read the current record of a table and may move its position or
// change the selected table, so those side effects are checked along with the result.
TEST(AddHtmlExtTest, NamesOfHtmlPages) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"report", "report.html"},
        {"  report  ", "report.html"},
        {"report.HTM", "report.HTM"},
        {"report.hTmL", "report.hTmL"},
        {"C:\\web\\site.txt", "C:\\web\\site.html"},
        {"/home/u/web/site.txt", "/home/u/web/site.html"},
        {"/home/u/web.d/site", "/home/u/web.d/site.html"}, // a point in the folder part only
        {"site.data.csv", "site.data.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(add_html_ext(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(PeriodToTextTest, PeriodsInWords) {
    // The wording changes at 60, 120 and 3600 s. Whole minutes from two upwards keep a trailing
    // blank, only exactly 3600 gives "1 hour", and anything longer turns to hh:mm:ss, with hours
    // that run on past 24, as in 100:00:00.
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {30, "30 seconds"},
        {59, "59 seconds"},
        {60, "One minute"},
        {90, "One minute 30 seconds"},
        {119, "One minute 59 seconds"},
        {120, "2 minutes "},
        {600, "10 minutes "},
        {150, "2 minutes 30 seconds"},
        {3599, "59 minutes 59 seconds"},
        {3600, "1 hour"},
        {3601, "01:00:01"},
        {5400, "01:30:00"},
        {360000, "100:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(period_to_text(c.seconds), c.text) << c.seconds;
}

class SharedProceduresTest : public StoreTest {};

TEST_F(SharedProceduresTest, LoggerTypeInWordsSelectsTheCatalogue) {
    Tables& t = s().tables();
    dbf::Table& logtype = *t.table("logtype");
    EXPECT_EQ(logtype_to_longwords(logtype, 60), "ZN five channel general purpose logger");
    // A code the table lacks still gives a text, and the failed search leaves the table at its
    // end, so a caller must not read a record from it afterwards.
    EXPECT_EQ(logtype_to_longwords(logtype, 77), "Logge Type 77 UNKNOWN?");
    EXPECT_TRUE(logtype.eof());
    s().master().replace("logtype", 101);
    // The form without arguments takes the code from master and leaves logtype selected; code that
    // goes on working with master has to select it again.
    t.select("master");
    EXPECT_EQ(logtype_to_longwords(), "KV-RX multi-channel logger");
    EXPECT_EQ(t.selected(), "logtype");
}

TEST_F(SharedProceduresTest, PeriodOfTheSecondViewersRecord) {
    Tables& t = s().tables();
    EXPECT_EQ(period_to_text(), ""); // the second viewer's registry is not open
    const QString path = s().publics().folder_system + "master1.dbf";
    ASSERT_TRUE(QFile::exists(path)) << "the installation lays down master1";
    ASSERT_TRUE(t.open("master1", path));
    EXPECT_EQ(period_to_text(), ""); // no record
    dbf::Table& m1 = *t.table("master1");
    ASSERT_TRUE(m1.append_blank());
    // 90 s is one minute and 30 s over, read from the record just appended.
    m1.replace("period", 90);
    EXPECT_EQ(period_to_text(), "One minute 30 seconds");
}

TEST_F(SharedProceduresTest, FactoryRecordFindsItsSecondHalf) {
    dbf::Table& freset = *s().tables().table("freset");
    dbf::Table& subfreset = *s().tables().table("subfreset");
    ASSERT_GT(freset.reccount(), 3);
    freset.go(3);
    const QByteArray sync = freset.get("sync").text();
    // Parks the second table on its first record, so the match below has to come from the search
    // by sync key.
    subfreset.go(1);
    syncfreset(freset, subfreset);
    EXPECT_FALSE(subfreset.eof());
    EXPECT_EQ(subfreset.get("sync").text(), sync);
    freset.replace("sync", "no such key");
    syncfreset(freset, subfreset);
    EXPECT_TRUE(subfreset.eof());
}

} // namespace
} // namespace zelk::test
