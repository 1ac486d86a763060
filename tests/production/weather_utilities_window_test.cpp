// The Vindra windows opened from the Diagnostic window: the utilities' buttons, the trend read
// and the two imports' browses (over the SQLite ODBC driver).
#include "production/diagnostic_window.h"
#include "production/weather_import.h"
#include "production/weather_utilities_window.h"
#include "production_fixture.h"

#include <QAbstractItemModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace zelk::test {
namespace {

// Drives the two windows the way a user reaches them: a button on a Diagnostic window page is
// clicked, then the window that appears is looked up by its object name. What the program says
// lands in display().boxes, where the first test reads the latest text. The second test builds a
// small SQLite file, hands it to the import as the chosen file and checks the model behind the
// browse that opens. Both imports give their browse the same object name, so the first has to be
// gone before the second is looked up.
constexpr char kSqliteOdbc[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

class WeatherWindowTest : public ProductionTest {
  protected:
    // Hidden windows are passed over, so one that was closed but not yet deleted is not found. The
    // result is null when no visible window has the name or when it is not a W.
    template <class W = QWidget> W* top(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == name) return qobject_cast<W*>(w);
        return nullptr;
    }
    // A missing button is reported without ending the test, and the caller then has to assert on
    // the returned window.
    QWidget* press(int page, const char* caption, const char* name) {
        QPushButton* b = open_zelk_diagnostic()->button(page, caption);
        EXPECT_TRUE(b && b->isEnabled()) << caption;
        if (b) QTest::mouseClick(b, Qt::LeftButton);
        return top(name);
    }
};

TEST_F(WeatherWindowTest, UtilitiesAndTrendsOpenFromTheDiagnosticWindow) {
    connect();
    auto* util = qobject_cast<VnUtilWindow*>(press(3, "Vindra Utilities", "vnutil"));
    ASSERT_TRUE(util);
    EXPECT_EQ(util->windowTitle(), "Vindra Utilities");
    for (const char* caption :
         {"Print Sensor Board Report", "Print Logger Board Report",
          "Invert Zizizez Offset for Vindra", "Invert Vindra Offset for Zizizez",
          "Copy Hum & Press Cal values to VN", "Import a Vindra Datafile"})
        EXPECT_TRUE(util->button(caption)) << caption;
    // Qt takes a single "&" in a button's text as a shortcut mark, so "Copy Hum & Press Cal values
    // to VN" must hold it doubled while button() still finds it by the plain caption.
    for (QPushButton* b : util->findChildren<QPushButton*>())
        EXPECT_TRUE(QKeySequence::mnemonic(b->text()).isEmpty()) << b->text().toStdString();
    QTest::mouseClick(util->button("Invert Zizizez Offset for Vindra"), Qt::LeftButton);
    EXPECT_EQ(display().boxes.back().text, "This is not a Vindra Logger"); // a type 60 logger
    // Text that is no number is answered like an empty field.
    util->board()->setText("abc");
    QTest::mouseClick(util->button("Print Sensor Board Report"), Qt::LeftButton);
    EXPECT_EQ(display().boxes.back().text, "No value entered for Sensor Board Number");

    auto* trends = qobject_cast<VnTrendsWindow*>(press(3, "View Vindra Trends", "vntrends"));
    ASSERT_TRUE(trends);
    EXPECT_EQ(trends->windowTitle(), "Vindra Trends");
    QTest::mouseClick(trends->read_button(), Qt::LeftButton);
    EXPECT_TRUE(trends->text()->toPlainText().contains(" Samples   "))
        << trends->text()->toPlainText().toStdString();
}

TEST_F(WeatherWindowTest, TheImportsBrowseTheMeasurementsOrTheTableList) {
    if (!QFile::exists(kSqliteOdbc) || !QSqlDatabase::isDriverAvailable("QODBC"))
        GTEST_SKIP() << "the SQLite ODBC driver or Qt's ODBC driver is not installed";
    const QString source = root_.path() + "/vindra.db";
    {
        // The inner block ends the life of db and q before removeDatabase, because Qt warns and
        // breaks queries when a connection is removed in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make_vindra");
        db.setDatabaseName(source);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE Measurement (air_temperature_celsius REAL)"));
        ASSERT_TRUE(q.exec("INSERT INTO Measurement VALUES (21.5)"));
        ASSERT_TRUE(q.exec("CREATE TABLE [Site Info] (station_name TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("make_vindra");
    vn_import_options().driver = kSqliteOdbc;
    QDir::setCurrent(root_.path());

    auto* util = qobject_cast<VnUtilWindow*>(press(3, "Vindra Utilities", "vnutil"));
    ASSERT_TRUE(util);
    s().chosen = {source};
    QTest::mouseClick(util->button("Import a Vindra Datafile"), Qt::LeftButton);
    QWidget* browse = top("vn_browse");
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->windowTitle(), "Measurement");
    const QAbstractItemModel* rows = browse->findChild<QTableView*>()->model();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString(), "air_temperature_celsius");
    EXPECT_EQ(rows->index(0, 0).data().toDouble(), 21.5);
    // Closed and settled here, or the next top("vn_browse") could return this browse again.
    browse->close();
    settle();

    s().chosen = {source};
    openers().run("import");
    QWidget* list = top("vn_browse");
    ASSERT_TRUE(list);
    const QAbstractItemModel* names = list->findChild<QTableView*>()->model();
    EXPECT_EQ(names->headerData(0, Qt::Horizontal).toString(), "table_name");
    // Measurement and Site Info, the two tables created above.
    EXPECT_EQ(names->rowCount(), 2);
    EXPECT_TRUE(QFile::exists(root_.path() + "/mynew.sqlite"));
}

} // namespace
} // namespace zelk::test
