/*
 * Checks what zelk_set prepares at the start of the program: the current folder, the open options
 * table, the date and time formats, the diagnostic marker and the custom equations. The equation
 * parser is tested first on plain byte strings with apply_custom_lines, then through
 * read_custom_equations, which adds the file and its errors. Equations without a line in the file
 * stay at the identity x. If options is damaged, the run goes on with shipped settings and leaves
 * the file as it was.
 */
#include "app/publics.h"
#include "shell_fixture.h"

#include "app/start_up.h"
#include "app/tables.h"

namespace zelk::test {
namespace {

TEST(CustomEquations, LinesAsTheFileDefinesThem) {
    // The first seven characters, in any letter case, choose the equation, the eighth is skipped
    // whatever it is, and the rest is the text. In the CUSTOM4 case the prefix of 8 and 246 digits
    // make exactly 254 characters, so the second CUSTOM4= begins a piece of its own and counts as
    // a later line.
    const struct {
        QByteArray contents;
        int number;
        QByteArray text;
    } cases[] = {
        {"custom3=x*2+1\r\n", 3, "x*2+1"},
        {"CUSTOM3 x*2+1\n", 3, "x*2+1"},
        {"CuStOm3:x*2+1", 3, "x*2+1"},
        {"CUSTOM3", 3, ""},                    // seven characters alone: an empty text
        {"CUSTOM3=  x + 1  ", 3, "  x + 1  "}, // untrimmed
        {"CUSTOM10=x*10", 1, "=x*10"},         // seven characters compared, the eighth skipped
        {"CUSTOM9=x*9\nCUSTOM0=x\nmy CUSTOM2=x", 2, "x"},                // ignored lines leave "x"
        {"CUSTOM5=x+1\nCUSTOM5=x+2\n", 5, "x+2"},                        // the later line wins
        {"CUSTOM8=a\rCUSTOM7=b", 8, "a"},                                // a lone CR ends a line
        {"CUSTOM4=" + QByteArray(246, '1') + "CUSTOM4=tail", 4, "tail"}, // 254-character pieces
        {"CUSTOM6=\xb0"
         "C",
         6,
         "\xb0"
         "C"}, // bytes kept as they are
    };
    for (const auto& c : cases) {
        Publics p;
        apply_custom_lines(c.contents, p);
        EXPECT_EQ(p.custeq(c.number), c.text) << c.contents.toStdString();
    }
}

TEST(CustomEquations, OnlyDefinedNumbersChange) {
    Publics p;
    apply_custom_lines("CUSTOM2=x/2\n", p);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(p.custeq(n), n == 2 ? "x/2" : "x");
}

class StartUpTest : public ShellTest {};

TEST_F(StartUpTest, DamagedOrUnreadableCustomFileKeepsTheIdentity) {
    Publics& p = publics();
    QString why;
    EXPECT_TRUE(read_custom_equations(program("custom.txt"), p, &why)); // missing: no error

    // The length 15 is given because the text contains zero bytes: 12 characters up to the line
    // end, then 3 more. The first line is well formed, yet the file is refused as a whole and
    // custeq1 stays x.
    write_file(program("custom.txt"), QByteArray("CUSTOM1=x*2\n\0\0\x01", 15));
    EXPECT_FALSE(read_custom_equations(program("custom.txt"), p, &why));
    EXPECT_TRUE(why.contains("not a text file"));
    EXPECT_EQ(p.custeq1, "x");

    QFile::remove(program("custom.txt"));
    // A folder under the file's name exists but cannot be read, unlike a missing file, which is no
    // error.
    QDir().mkdir(program("custom.txt"));
    EXPECT_FALSE(read_custom_equations(program("custom.txt"), p, &why));
    EXPECT_TRUE(why.contains("custom.txt"));
}

TEST_F(StartUpTest, SetsFoldersEnvironmentFormatsMarkerAndEquations) {
    set_option("dateformat", dbf::Value(2));
    set_option("timeformat", dbf::Value(1));
    write_file(program("diagnostic.on"), "");
    write_file(program("custom.txt"), "custom1=x+273.15\r\nCUSTOM8 x*x\r\n");
    // custom.txt does not define equation 3, so zelk_set has to put it back to x.
    publics().custeq3 = "left over";
    zelk_set();

    EXPECT_EQ(QDir::currentPath() + "/", publics().folder_exe);
    EXPECT_TRUE(app_->tables().is_open("options"));
    EXPECT_EQ(shared_tables()->selected(), "options");
    const DateTimeFormat& f = app_->environment.date_time;
    EXPECT_EQ(f.date_text(QDate(2024, 3, 7)), "03/07/2024");
    EXPECT_EQ(f.time_text(QTime(15, 4, 5)), "03:04:05 PM");
    EXPECT_EQ(f.parse_date("03/07/2024"), QDate(2024, 3, 7));
    EXPECT_TRUE(app_->environment.diagnostic_on);
    EXPECT_EQ(publics().custeq1, "x+273.15");
    EXPECT_EQ(publics().custeq3, "x");
    EXPECT_EQ(publics().custeq8, "x*x");
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST(DateTimeFormat, CodesOutsideOneAndTwoLeaveTheDefault) {
    DateTimeFormat f;
    // Date code 1 puts the day first and 2 the month; time code 1 means twelve hours and 2
    // twenty-four.
    f.apply_codes(1, 2);
    EXPECT_EQ(f.datetime_text(QDateTime(QDate(2024, 3, 7), QTime(15, 4, 5))),
              "07/03/2024 15:04:05");
    DateTimeFormat g;
    g.apply_codes(0, 7);
    EXPECT_EQ(g.order, DateOrder::MonthDayYear);
    EXPECT_EQ(g.hours, ClockHours::Twelve);
}

TEST_F(StartUpTest, DamagedOptionsAreToldAndTheRunUsesTheShippedSettings) {
    const QByteArray damaged = "not a table at all";
    write_file(system("options.dbf"), damaged);
    zelk_set();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_TRUE(dialogs_.boxes[0].text.contains("options.dbf"));
    EXPECT_EQ(dialogs_.boxes[0].buttons, Buttons::Ok);
    EXPECT_TRUE(options_are_defaults());
    TableAccess& t = app_->tables();
    EXPECT_EQ(t.field("options", "dateformat").toDouble(), 1.0); // shipped: day-month-year
    EXPECT_FALSE(t.field("options", "new").toBool());            // nothing is restored from it
    EXPECT_EQ(app_->environment.date_time.order, DateOrder::DayMonthYear);
    EXPECT_EQ(read_file(system("options.dbf")), damaged); // left as it was

    // Opened again later in the run: no second message.
    EXPECT_TRUE(open_options());
    EXPECT_EQ(dialogs_.boxes.size(), 1u);
}

} // namespace
} // namespace zelk::test
