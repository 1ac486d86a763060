// The options' edits over the shipped tables, and the access code.
#include "app/options_model.h"
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "front/access_code.h"
#include "front_fixture.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Checks the options model against the tables the fixture supplies: an edit goes in through a
// model function, and its effect is read back through option(), publics(), the unit and limit row
// lists or a second handle on the table file. Many edits act in two places, such as the stored
// field and the running copy the program works from, so the tests look at both. The access code
// tests follow a code from its stored hash to the debug flag and the toolbar's diagnostic button.
class OptionsModelTest : public FrontTest {};

TEST_F(OptionsModelTest, DefaultFileNameExamplesAndStoredParts) {
    struct Case {
        NameParts parts;
        QByteArray example;
    } cases[] = {
        {{"Site", false, true, false, false, false}, "Site_Sn9903123_1.log"},
        {{"", false, false, false, false, false}, "1.log"},
        {{"  Bridge  ", true, true, true, true, true},
         "Bridge_WS_Sn9903123_Trip12_Date_03_06_99_North end of Mt Orvane Bridge_1.log"},
    };
    // defaultfilename() both builds the example and stores the parts, so stored_name_parts() has
    // to be read inside the loop, before the next case overwrites them. The second case, with
    // everything empty or off, shows that the first case's "Site" and serial number flag are
    // really cleared.
    for (const Case& c : cases) {
        EXPECT_EQ(defaultfilename(c.parts), c.example);
        const NameParts stored = stored_name_parts();
        EXPECT_EQ(stored.text, c.parts.text.trimmed());
        EXPECT_EQ(stored.sn, c.parts.sn);
        EXPECT_EQ(stored.type, c.parts.type);
        EXPECT_EQ(stored.id, c.parts.id);
    }
    // The text is kept to its 20 characters.
    defaultfilename({"A name much longer than twenty", false, false, false, false, false});
    // The cut falls in the middle of a word: "A name much longer " is 19 characters, so one letter
    // of "than" still fits.
    EXPECT_EQ(option("nametxt").toByteArray().trimmed(), "A name much longer t");
}

TEST_F(OptionsModelTest, FormatsApplyAtOnce) {
    set_dateformat(1);
    set_timeformat(2);
    EXPECT_EQ(option("dateformat").toInt(), 1);
    EXPECT_EQ(app().environment.date_time.order, DateOrder::DayMonthYear);
    EXPECT_EQ(app().environment.date_time.hours, ClockHours::TwentyFour);
    // On 7 March the day and month differ, so swapping them shows, and an hour of 15 tells the 24
    // hour clock from the 12 hour one. The same moment must read 07/03 and 15:04:05 first, then
    // 03/07 and 03:04:05 PM.
    clock_->set_now(QDateTime(QDate(2024, 3, 7), QTime(15, 4, 5)));
    EXPECT_EQ(current_date_time_line(), "Current Date Time Format: 07/03/2024 15:04:05");
    set_dateformat(2);
    set_timeformat(1);
    EXPECT_EQ(current_date_time_line(), "Current Date Time Format: 03/07/2024 03:04:05 PM");
}

TEST_F(OptionsModelTest, SelectingAUnitKeepsOnePerQuantity) {
    EXPECT_EQ(quantity_names().first(), "Angle");
    const std::vector<UnitRow> flow = units_of("Flow Rate");
    // Stops the test here if the list is short, because flow[2] is indexed below.
    ASSERT_GE(flow.size(), 3u);
    EXPECT_TRUE(flow[0].selected);
    ASSERT_TRUE(select_unit("Flow Rate", flow[2].recno));
    const std::vector<UnitRow> after = units_of("Flow Rate");
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].selected, i == 2) << i;
    // Puts the quanity table on the Flow Rate record first, since field() reads from the table's
    // current record.
    ASSERT_TRUE(move_quanity("Flow Rate"));
    EXPECT_EQ(tables().field("quanity", "curunits").toByteArray().trimmed(), flow[2].unitname);
    // A click on the unit already selected keeps it selected; another quantity's unit is refused.
    ASSERT_TRUE(select_unit("Flow Rate", flow[2].recno));
    EXPECT_TRUE(units_of("Flow Rate")[2].selected);
    // The record number belongs to a Flow Rate unit, so it does not fit the quantity named. The
    // call returns false and Angle keeps its first unit.
    EXPECT_FALSE(select_unit("Angle", flow[1].recno));
    EXPECT_TRUE(units_of("Angle")[0].selected);
}

TEST_F(OptionsModelTest, LimitsAndGraphAndCommsFields) {
    const std::vector<LimitRow> rows = limit_rows();
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(set_limit(rows[0].recno, "ulimit", 12.5));
    ASSERT_TRUE(set_limit(rows[0].recno, "elimit", true));
    // The rows are fetched again because the vector taken above is a copy from before the edits;
    // only its record number is still of use.
    EXPECT_DOUBLE_EQ(limit_rows()[0].ulimit, 12.5);
    EXPECT_TRUE(limit_rows()[0].elimit);
    // The quantity's name is not a limit field, so the edit is refused.
    EXPECT_FALSE(set_limit(rows[0].recno, "name", "x"));

    EXPECT_EQ(graphline_value(2), 4); // "Print Thick Graph Line"
    // The reverse of graphline_value(): button 2 stores 4 and 4 leads back to button 2. No button
    // stores 3, which gives -1.
    EXPECT_EQ(graphline_button(4), 2);
    EXPECT_EQ(graphline_button(3), -1);

    // A value above the range is cut to 1000, not refused, and the cut value goes to the table and
    // to publics() alike.
    set_rtrefresh(1500);
    EXPECT_EQ(option("rtrefresh").toInt(), 1000);
    EXPECT_EQ(publics().rtrefresh, 1000);
    set_updatetime(30);
    EXPECT_EQ(option("updatetime").toInt(), 30);
}

TEST_F(OptionsModelTest, ProgramBoxesThatExcludeEachOther) {
    using Changes = std::vector<std::pair<QByteArray, bool>>;
    // The list holds the box itself first, then the partner it forces off. Clearing a box, as with
    // assistant below, lists that box alone and does not switch its partner on.
    EXPECT_EQ(program_flag_changes("tasklist", true),
              (Changes{{"tasklist", true}, {"assistant", false}}));
    EXPECT_EQ(program_flag_changes("autort", true),
              (Changes{{"autort", true}, {"autoctrl", false}}));
    EXPECT_EQ(program_flag_changes("assistant", false), (Changes{{"assistant", false}}));
    EXPECT_EQ(program_flag_changes("diag_rt", true), (Changes{{"diag_rt", true}}));
    option("assistant", true);
    set_program_flag("tasklist", true);
    EXPECT_TRUE(option("tasklist").toBool());
    EXPECT_FALSE(option("assistant").toBool());
    // The exclusion works in both directions: tasklist, set just above, must now give way to
    // assistant.
    set_program_flag("assistant", true);
    EXPECT_FALSE(option("tasklist").toBool());
}

TEST_F(OptionsModelTest, ChangesReachTheFileAtOnce) {
    set_option("smtpserve", QByteArray("mail.example.org"));
    // A separate read-only handle sees what is in options.dbf itself, so an edit still held back
    // by the program's own open table would fail here.
    dbf::Table copy;
    ASSERT_TRUE(copy.open(publics().folder_system + "options.dbf", dbf::OpenMode::ReadOnly));
    EXPECT_EQ(copy.get("smtpserve").text().trimmed(), "mail.example.org");
}

class AccessCodeTest : public FrontTest {};

// Case and surrounding spaces do not count, but length does: one letter more or one less fails,
// and so does an entry that is empty once trimmed.
TEST_F(AccessCodeTest, TheWholeCodeInAnyCaseAndNothingElse) {
    struct Case {
        QByteArray entry;
        bool matches;
    } cases[] = {
        {"ZIZIZEZ", true}, {"  zizizez ", true}, {"ZiZiZeZ", true}, {"ZIZIZEZX", false},
        {"ZIZIZE", false}, {"", false},          {"   ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(access_code_matches(c.entry), c.matches) << c.entry.constData();
}

TEST_F(AccessCodeTest, AnInstallationSetsItsOwnCodeAndOnlyItsHashIsKept) {
    ASSERT_TRUE(set_access_code("tech7"));
    EXPECT_TRUE(access_code_matches("TECH7"));
    // A code set here replaces the earlier one; the two are not accepted side by side.
    EXPECT_FALSE(access_code_matches("ZIZIZEZ"));
    QFile file(access_code_file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // The file is put in upper case before the search, so the code would be found however it was
    // written.
    EXPECT_FALSE(stored.toUpper().contains("TECH7"));
    QSettings ini(access_code_file(), QSettings::IniFormat);
    // The hash is made from the stored salt and the upper case code, although "tech7" was set.
    // That folding lets an entry in any case match.
    EXPECT_EQ(ini.value("access/hash").toByteArray(),
              access_code_hash(ini.value("access/salt").toByteArray(), "TECH7"));
    // A blank code is refused, with false as the result.
    EXPECT_FALSE(set_access_code("  "));
}

// The wrong entry goes first, while debugmode is still off, so the flag and the button can be seen
// to change on the match alone.
TEST_F(AccessCodeTest, AMatchRevealsTheDiagnosticButtonForTheRun) {
    EXPECT_FALSE(zelk_debug_ok("wrong"));
    EXPECT_FALSE(publics().debugmode);
    EXPECT_FALSE(toolbar_state().diagnostic_visible());
    EXPECT_TRUE(zelk_debug_ok(" zizizez"));
    EXPECT_TRUE(publics().debugmode);
    EXPECT_TRUE(toolbar_state().diagnostic_visible());
}

} // namespace
} // namespace zelk::test
