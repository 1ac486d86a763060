// The Vindra utilities over the simulated logger on the USB cable (its record made a Vindra
// type 100 station), the trend text, and the data-file import through the SQLite ODBC driver
// in place of an Access file.
#include "app/publics.h"
#include "app/tables.h"
#include "logger_tools_fixture.h"
#include "platform/clock.h"
#include "platform/dbf/table.h"
#include "production/weather_import.h"
#include "production/weather_utilities.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zelk::test {
namespace {

// Checks the Vindra calibration tools, the trend text and the data-file import. The first fixture
// turns the connected logger's master record into a Vindra station with chosen offsets; the tools
// then work between that record, the vnsensor table and the logger's page 2, whose writes are
// counted. The second fixture builds a small SQLite database, which the import reads through ODBC
// and copies into a new SQLite file. The master record, the tables open by alias and the list of
// message boxes are shared within a test, so boxes are cleared before they are counted and the
// sensor table is reopened where a tool may have closed it.
class WeatherUtilitiesTest : public LoggerToolsTest {
  protected:
    // The defaults, humidity 3 and pressure -7, are in the Zizizez form; the Vindra form has the
    // signs turned round, -3 and 7.
    void connect_vindra(double hum_offset = 3, double press_offset = -7) {
        connect();
        dbf::Table& m = s().master();
        m.replace("logtype", 100);
        m.replace("ch3caloff", hum_offset);
        m.replace("ch5caloff", press_offset);
        m.flush();
        // Emptied after connecting, so the traffic of the connection itself is not counted with
        // that of the tool under test.
        logger().clear_wire_log();
    }
    // Adds one board to the test's copy of the table. The gains are fixed and differ from each
    // other, 1.25 and 0.75, so a mix-up of humidity and pressure would show. A failed assertion
    // leaves this helper only, not the test.
    void add_board(double number, double hum_offset, double press_offset) {
        dbf::Table* t = vnsensor();
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->append_blank());
        t->replace("number", number);
        t->replace("humoffset", hum_offset);
        t->replace("humgain", 1.25);
        t->replace("presoffset", press_offset);
        t->replace("presgain", 0.75);
        t->flush();
    }
    // The table as the program ships it, copied beside the test's data: the tools open the
    // table under its alias when it is open, and the shipped one is never written.
    dbf::Table* vnsensor() {
        Tables* tables = shared_tables();
        const QString copy = root_.path() + "/vnsensor.dbf";
        // Copied once per test: later calls find the file and keep the boards already added.
        if (!QFile::exists(copy)) QFile::copy(publics().folder_exe + "vnsensor.dbf", copy);
        // QFile::copy carries the permissions over too, so a read-only original would give a copy
        // that cannot be written.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // Opens the copy just when the alias is free. Calling this before a tool runs makes the
        // tool find the copy under the alias, also after an earlier tool closed it.
        if (!tables->table("vnsensor")) tables->open("vnsensor", copy);
        return tables->table("vnsensor");
    }
    double field(const char* name) { return s().master().get(name).number(); }
    // The calibration is written to page 2, so its writes to that page are the count.
    int cal_writes() { return int(logger().pages_written().count(2)); }
};

TEST_F(WeatherUtilitiesTest, TheBoardNumberMustBeANumberOfARecord) {
    connect_vindra();
    // "abc" is refused with the same message as "0": text that is no number counts as no value
    // entered.
    for (const char* typed : {"", "0", "abc"}) {
        display().boxes.clear();
        vnsensor();
        EXPECT_FALSE(copy_cal_to_vn(typed)) << typed;
        ASSERT_EQ(display().boxes.size(), 1u);
        EXPECT_EQ(display().boxes[0].text, "No value entered for Sensor Board Number");
        EXPECT_EQ(display().boxes[0].title, "Vindra Utility");
    }
    display().boxes.clear();
    vnsensor();
    // 7 is a proper number, but no board has been added in this test, so the lookup fails with a
    // different message.
    EXPECT_FALSE(sensor_board_report("7"));
    ASSERT_FALSE(display().boxes.empty());
    EXPECT_EQ(display().boxes.back().text, "Sensor Board Number not found");
    EXPECT_EQ(cal_writes(), 0);
}

TEST_F(WeatherUtilitiesTest, TheSensorHotKeyRecordsTheLoggersCalibrationOfToday) {
    connect_vindra(3, -7);
    s().master().replace("ch3calgain", 1.5);
    s().master().replace("ch5calgain", 0.5);
    // An older board with other values, so the checks below can tell the appended record from it.
    add_board(7, 1, 1);
    ASSERT_TRUE(append_vnsensor_record()) << publics().errormessage.constData();
    dbf::Table* t = vnsensor();
    ASSERT_TRUE(t);
    // The board added above and the new record.
    EXPECT_EQ(t->reccount(), 2);
    // The appended record is the last one, so the pointer is moved there before its fields are
    // read.
    t->go_bottom();
    // Offsets are recorded with the logger's own signs, 3 and -7; the negation belongs to the copy
    // in the other direction.
    EXPECT_EQ(t->get("humoffset").number(), 3);
    EXPECT_EQ(t->get("humgain").number(), 1.5);
    EXPECT_EQ(t->get("presoffset").number(), -7);
    EXPECT_EQ(t->get("presgain").number(), 0.5);
    // Compared with the program's clock rather than the system date, so a simulated clock gives
    // the same day on both sides.
    EXPECT_EQ(t->get("date").date(), current_clock().now().date());
    EXPECT_EQ(t->get("number").number(), 0) << "left for the technician to type";
    close_vnsensor_table();
    EXPECT_FALSE(shared_tables()->table("vnsensor"));
}

TEST_F(WeatherUtilitiesTest, CopyWritesTheBoardsCalibrationWithItsOffsetsNegated) {
    connect_vindra();
    add_board(7, 2.5, -4);
    ASSERT_TRUE(copy_cal_to_vn("7")) << publics().errormessage.constData();
    // The board's 2.5 becomes -2.5 and its -4 becomes 4, while the gains are taken over unchanged.
    EXPECT_EQ(field("ch3caloff"), -2.5);
    EXPECT_EQ(field("ch3calgain"), 1.25);
    EXPECT_EQ(field("ch5caloff"), 4);
    EXPECT_EQ(field("ch5calgain"), 0.75);
    // Both channels go out in a single write of the page.
    EXPECT_EQ(cal_writes(), 1);
    // The tool closes the table when it has finished, which frees the alias.
    EXPECT_FALSE(shared_tables()->table("vnsensor"));
    // Either message will do: the one shown while sending, anywhere in the list, or the closing
    // one as the last status.
    EXPECT_TRUE(display().status_texts.contains("  " + publics().sys_status + "  " +
                                                "Sending Calibration Data") ||
                display().last_status().endsWith("Calibration Successful"));
}

TEST_F(WeatherUtilitiesTest, InvertingTheOffsetsAsksOnlyWhenTheyAreNotInTheExpectedForm) {
    connect_vindra(3, -7);
    // Humidity 3 and pressure -7 are what this direction expects, so no question is asked and both
    // signs are turned.
    ASSERT_TRUE(invert_zizizez_for_vindra());
    EXPECT_TRUE(s().dialogs.boxes.empty());
    EXPECT_EQ(field("ch3caloff"), -3);
    EXPECT_EQ(field("ch5caloff"), 7);
    EXPECT_EQ(cal_writes(), 1);
    // The humidity offset is now -3, so a second inversion asks first; the answer No makes it
    // return false and leave the record alone.
    s().dialogs.answers = {Answer::No};
    EXPECT_FALSE(invert_zizizez_for_vindra());
    ASSERT_EQ(s().dialogs.boxes.size(), 1u);
    EXPECT_EQ(s().dialogs.boxes[0].text,
              "Humidity offset is already negative ???\r\rThis may already be set for Vindra");
    EXPECT_EQ(field("ch3caloff"), -3);

    // The reverse direction finds -3 and 7, the form it expects, and restores 3 and -7 without
    // being refused.
    ASSERT_TRUE(invert_vindra_for_zizizez());
    EXPECT_EQ(field("ch3caloff"), 3);
    EXPECT_EQ(field("ch5caloff"), -7);
    display().boxes.clear();
    EXPECT_FALSE(invert_vindra_for_zizizez());
    EXPECT_EQ(display().boxes.back().text,
              "Humidity offset is already positive\r\rThis may already be set for Zizizez");
    // Four calls, two writes: the declined inversion and the refused one sent nothing.
    EXPECT_EQ(cal_writes(), 2);
}

TEST_F(WeatherUtilitiesTest, OtherLoggersAreRefusedAndAFailedWriteKeepsTheNewValues) {
    connect_vindra(3, -7);
    // A type 60 is turned away before any offset is looked at.
    s().master().replace("logtype", 60);
    EXPECT_FALSE(invert_zizizez_for_vindra());
    EXPECT_EQ(display().boxes.back().text, "This is not a Vindra Logger");
    EXPECT_EQ(display().boxes.back().title, "Vindra Utilities");
    // Type 102 counts as a Vindra logger as well as 100, so this call gets as far as the write.
    s().master().replace("logtype", 102);
    logger().set_fault('L', sim::Misbehaviour::silence());
    EXPECT_FALSE(invert_zizizez_for_vindra());
    // The record is changed before the write is tried and is not put back when the logger stays
    // silent, so it holds -3 although the call returned false.
    EXPECT_EQ(field("ch3caloff"), -3);
    bool tenth = false;
    // The texts are searched for the tenth retry; |= keeps a hit once found, whatever texts follow
    // it.
    for (const QByteArray& text : display().status_texts)
        tenth |= text.endsWith(" Retry         10");
    EXPECT_TRUE(tenth);
}

TEST_F(WeatherUtilitiesTest, TheLoggerBoardReportRecordsTheStation) {
    // The logger holds the negated offsets of the board added next, -2.5 against 2.5 and 4 against
    // -4, as a copied calibration would leave them.
    connect_vindra(-2.5, 4);
    add_board(9, 2.5, -4);
    const auto lines = logger_board_report("9");
    ASSERT_TRUE(lines);
    dbf::Table* t = vnsensor();
    // The report also writes the station's type and serial number into the board's record, which
    // is still the current one here.
    EXPECT_EQ(t->get("stn_type").text(), "Solo-Plus");
    EXPECT_EQ(t->get("stn_ser_no").text(), s().master().get("serialnum").text());
    EXPECT_TRUE(lines->first().startsWith("Station Solo-Plus"));
    // A positive humidity offset is the Zizizez form: nothing is printed or recorded.
    s().master().replace("ch3caloff", 1.0);
    t->replace("stn_type", "");
    vnsensor();
    EXPECT_FALSE(logger_board_report("9"));
    EXPECT_EQ(display().boxes.back().text,
              "Humidity offset is positive\r\rThis may be set for Zizizez");
    EXPECT_EQ(t->get("stn_type").text(), "");
}

TEST(VnTrendText, AlarmsSamplesAndTrends) {
    std::array<double, 16> trends{};
    // Slot 0 is the light, slots 1 to 14 the air values and slot 15 the rain. The loop fills k -
    // 8, so slot 1 holds -7 and slot 14 holds 6, as the expected text lists them.
    trends[0] = 300;
    for (int k = 1; k < 15; ++k)
        trends[size_t(k)] = k - 8;
    trends[15] = 12;
    EXPECT_EQ(vn_trend_text(100, 0, 0, "Hi", "Lo", {}, trends),
              "No Samples   No Alarm Conditions, \r");
    // 129 is 128 + 1: an alarm value with both bits set gives both the triggered and the active
    // phrase. The blanks around the alarm's name are trimmed.
    EXPECT_EQ(vn_trend_text(100, 42, 129, " Frost ", "Lo", {}, trends),
              "42 Samples   Frost Triggered, Condition 1 Active \r");
    // With "x" given the trend lines follow the summary, separated by carriage returns.
    EXPECT_EQ(vn_trend_text(100, 42, 0, "", "", "x", trends),
              "42 Samples   No Alarm Conditions, \r Trends \rLight 300\r"
              "Air -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6\rRain 12\r");
    // A type 20 logger gets neither samples nor alarms, though 42 samples are passed in.
    EXPECT_EQ(vn_trend_text(20, 42, 0, "", "", {}, trends), "\r");
}

TEST_F(WeatherUtilitiesTest, ThreeFailedTrendReadsCloseTheWindow) {
    connect_vindra();
    VnTrends trends;
    const auto shown = trends.read();
    ASSERT_TRUE(shown) << publics().errormessage.constData();
    EXPECT_TRUE(shown->endsWith(" Samples   No Alarm Conditions, \r")) << shown->constData();
    // Silenced after one good read, so the failures counted below start from a working connection.
    logger().set_fault('R', sim::Misbehaviour::silence());
    EXPECT_FALSE(trends.read());
    EXPECT_FALSE(trends.read());
    // Two failures in a row are tolerated; the third makes close_window() true and leaves the
    // disconnect count at 3.
    EXPECT_FALSE(trends.close_window());
    EXPECT_FALSE(trends.read());
    EXPECT_TRUE(trends.close_window());
    EXPECT_EQ(publics().disconnects, 3);
}

// The SQLite ODBC driver by its path, so no registration is needed.
constexpr char kSqliteOdbc[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Holds a source database with plain and awkward table names, together with the options that send
// the import through the SQLite driver.
class VindraImportTest : public LoggerToolsTest {
  protected:
    void SetUp() override {
        // Both are needed: the driver library itself and Qt's QODBC plugin. A skip in SetUp keeps
        // the test body from running.
        if (!QFile::exists(kSqliteOdbc) || !QSqlDatabase::isDriverAvailable("QODBC"))
            GTEST_SKIP() << "the SQLite ODBC driver or Qt's ODBC driver is not installed";
        source_ = root_.path() + "/vindra.db";
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make_vindra");
        db.setDatabaseName(source_);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE measurement (sample_date_time TEXT, "
                           "air_temperature_celsius REAL, rainfall_millimetres INTEGER)"));
        ASSERT_TRUE(q.exec("INSERT INTO measurement VALUES ('2026-12-01 10:00', 21.5, 3)"));
        ASSERT_TRUE(q.exec("INSERT INTO measurement VALUES ('2026-12-01 10:10', 21.75, 0)"));
        // The blank in this name must become an underscore in the copy.
        ASSERT_TRUE(q.exec("CREATE TABLE [Site Info] (station_name TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO [Site Info] VALUES ('Hill')"));
        // Doubled quotes are one quote inside a quoted SQL name, so the table is called odd
        // "name".
        ASSERT_TRUE(q.exec("CREATE TABLE \"odd \"\"name\"\"\" (v INTEGER)"));
        // A name with a closing bracket and a statement in it; the import must list it as skipped
        // and leave the measurement table whole.
        ASSERT_TRUE(q.exec("CREATE TABLE \"x]; DROP TABLE measurement; --\" (v INTEGER)"));
        db.close();
        // The handle is let go before the connection's name is removed, since Qt warns about a
        // connection that is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("make_vindra");
        options_.driver = kSqliteOdbc;
        // This driver takes the file under the keyword Database, while the connection text
        // otherwise uses DBQ.
        options_.file_keyword = "Database";
    }
    QString source_;
    VnImportOptions options_;
};

TEST_F(VindraImportTest, EveryTableIsCopiedWithItsBlanksTurnedToUnderscores) {
    const QString folder = root_.path() + "/";
    const VnImportResult r = import_vindra_file(source_, folder, options_);
    ASSERT_TRUE(r.connected) << r.error.toStdString();
    EXPECT_EQ(r.database_path, folder + "new_vn_file.sqlite");
    QStringList made = r.made_tables;
    // Sorted, so the check does not depend on the order in which the driver lists the tables;
    // capitals sort before small letters.
    made.sort();
    EXPECT_EQ(made, (QStringList{"Site_Info", "measurement", "odd_\"name\""}));
    EXPECT_EQ(r.skipped, QStringList{"x]; DROP TABLE measurement; --"});
    {
        // The block ends the query and the handle before removeDatabase is called for this
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check_vindra");
        db.setDatabaseName(r.database_path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT * FROM measurement ORDER BY sample_date_time"));
        EXPECT_EQ(q.record().fieldName(1), "air_temperature_celsius");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toDouble(), 21.5);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(2).toInt(), 0);
        ASSERT_TRUE(q.exec("SELECT station_name FROM Site_Info"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "Hill");
        db.close();
    }
    QSqlDatabase::removeDatabase("check_vindra");
    // The source lost nothing.
    VnImportOptions again = options_;
    // Another database name and a suffix. The suffix follows the converted name directly, so "Site
    // Info" becomes Site_Infokiv.
    again.database = "mynew";
    again.suffix = "kiv";
    const VnImportResult second = import_vindra_file(source_, folder, again);
    EXPECT_TRUE(second.made_tables.contains("measurementkiv"));
    EXPECT_TRUE(second.made_tables.contains("Site_Infokiv"));
}

TEST_F(VindraImportTest, EveryValueKeepsAColumnTypeThatHoldsItAndEveryChangeIsTold) {
    const QString mixed = root_.path() + "/mixed.db";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make_mixed");
        db.setDatabaseName(mixed);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // SQLite lets a column hold values of other types than declared, which these rows use.
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, and -2147483649 is one below
        // the 32-bit range.
        for (const char* sql :
             {"CREATE TABLE [a b] (big INTEGER, frac INTEGER, word INTEGER, whole INTEGER, r REAL)",
              "INSERT INTO [a b] VALUES (9007199254740993, 3.75, 'abc', 7, 1234.5678)",
              "INSERT INTO [a b] VALUES (-2147483649, 1, 5, -3, 1e300)",
              "INSERT INTO [a b] VALUES (NULL, NULL, NULL, NULL, NULL)",
              "CREATE TABLE a_b (v INTEGER)", "INSERT INTO a_b VALUES (42)",
              "CREATE TABLE \"c]d\" (v INTEGER)"})
            ASSERT_TRUE(q.exec(sql)) << sql << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase("make_mixed");
    const QString folder = root_.path() + "/";
    const VnImportResult r = import_vindra_file(mixed, folder, options_);
    ASSERT_TRUE(r.connected) << r.error.toStdString();
    QStringList made = r.made_tables;
    made.sort();
    // "a b" turns into a_b, which is also the name of another table, so one of the two copies gets
    // _2 added.
    EXPECT_EQ(made, (QStringList{"a_b", "a_b_2"}));
    EXPECT_EQ(r.skipped, QStringList{"c]d"});
    const QString both = r.notes.join("\n");
    // Which source was renamed is worked out from the result: a_b_2 in first place means "a b",
    // otherwise "a_b".
    const QString second = r.made_tables.indexOf("a_b_2") == 0 ? "a b" : "a_b";
    EXPECT_TRUE(both.contains("Table \"" + second + "\" was copied as \"a_b_2\""))
        << both.toStdString();
    EXPECT_TRUE(both.contains("Table \"c]d\" was not copied")) << both.toStdString();
    EXPECT_TRUE(both.contains("column \"word\": its values were kept as TEXT"))
        << both.toStdString();
    EXPECT_TRUE(both.contains("column \"frac\": its values were kept as REAL"))
        << both.toStdString();
    // The large integers fit their column as it is, so nothing about them is reported.
    EXPECT_FALSE(both.contains("\"big\"")) << both.toStdString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check_mixed");
        db.setDatabaseName(r.database_path);
        ASSERT_TRUE(db.open());
        // Picks the copy of "a b", the one with five columns, under whichever name it received.
        const QString table = second == "a b" ? "a_b_2" : "a_b";
        QSqlQuery q(db);
        // typeof gives the storage class SQLite really used, which reading the value alone would
        // not show; rowid order keeps the order of insertion.
        ASSERT_TRUE(q.exec("SELECT typeof(big), big, typeof(frac), frac, typeof(word), word, "
                           "whole, r FROM \"" +
                           table + "\" ORDER BY rowid"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "integer");
        EXPECT_EQ(q.value(1).toLongLong(), 9007199254740993LL);
        EXPECT_EQ(q.value(2).toString(), "real");
        EXPECT_EQ(q.value(3).toDouble(), 3.75);
        EXPECT_EQ(q.value(4).toString(), "text");
        EXPECT_EQ(q.value(5).toString(), "abc");
        EXPECT_EQ(q.value(6).toLongLong(), 7);
        EXPECT_EQ(q.value(7).toDouble(), 1234.5678);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toLongLong(), -2147483649LL);
        // The column is kept as REAL for the sake of 3.75, so the integer 1 of the second row
        // comes back as 1.0. In the same way the 5 in the TEXT column comes back as "5".
        EXPECT_EQ(q.value(3).toDouble(), 1.0);
        EXPECT_EQ(q.value(5).toString(), "5");
        EXPECT_EQ(q.value(6).toLongLong(), -3);
        EXPECT_EQ(q.value(7).toDouble(), 1e300);
        ASSERT_TRUE(q.next());
        // The columns holding values; 0, 2 and 4 are the typeof results, which are text even for a
        // null.
        for (int c : {1, 3, 5, 6, 7})
            EXPECT_TRUE(q.value(c).isNull()) << c;
        ASSERT_TRUE(q.exec("SELECT v FROM \"" + QString(table == "a_b" ? "a_b_2" : "a_b") + "\""));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toLongLong(), 42);
        db.close();
    }
    QSqlDatabase::removeDatabase("check_mixed");

    // The button's closing message lists it all.
    QDir::setCurrent(root_.path());
    s().chosen = {mixed};
    display().boxes.clear();
    VnImportRun run;
    ASSERT_TRUE(vn_import_datafile(options_, run));
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].title, "ODBC");
    // The notes all share the single closing box. Its text is bytes, hence the conversion before
    // the search.
    for (const QString& note : run.result.notes)
        EXPECT_TRUE(display().boxes[0].text.contains(note.toLocal8Bit())) << note.toStdString();
}

TEST_F(VindraImportTest, TheButtonShowsTheMeasurementTableOrTheConnectionsFailure) {
    QDir::setCurrent(root_.path());
    s().chosen = {source_};
    VnImportRun run;
    ASSERT_TRUE(vn_import_datafile(options_, run));
    EXPECT_EQ(run.shown_table, "measurement");
    EXPECT_TRUE(QFile::exists(root_.path() + "/new_vn_file.sqlite"));

    VnImportOptions missing = options_;
    missing.driver = "No Such Driver";
    // The file choice is set afresh for each call of the button's function.
    s().chosen = {source_};
    display().boxes.clear();
    EXPECT_FALSE(vn_import_datafile(missing, run));
    ASSERT_EQ(display().boxes.size(), 2u);
    EXPECT_EQ(display().boxes[0].text, "ODBC Connection Failed");
    EXPECT_EQ(display().boxes[0].title, "ODBC");
    // The second box carries the details of the failure. Their wording depends on the ODBC
    // installation, so the test asks merely that there are some.
    EXPECT_FALSE(display().boxes[1].text.isEmpty());
    s().chosen = {""};
    EXPECT_FALSE(vn_import_datafile(options_, run));
}

// A blank or an equals sign in the path passes as it is. A semicolon would begin another attribute
// and braces quote a value, so a path with one of these must not reach the driver.
TEST(OdbcConnectionText, ThePathStaysOneAttribute) {
    EXPECT_EQ(odbc_connection_text("MDBTools", "/data/a b=c.mdb"),
              "DRIVER={MDBTools};DBQ=/data/a b=c.mdb");
    for (const char* path : {"/data/a;DRIVER=x.mdb", "/data/{a}.mdb", "/data/a}.mdb"})
        EXPECT_EQ(odbc_connection_text("MDBTools", path), "") << path;
    EXPECT_EQ(vn_table_name("Site Info", ""), "Site_Info");
    EXPECT_EQ(vn_table_name("Site Info", "kiv"), "Site_Infokiv");
}

} // namespace
} // namespace zelk::test
