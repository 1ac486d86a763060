// The task exports: output names by kind, and whole download-and-export runs against the
// simulated logger: the monthly files (with last month's in the first week), the CSV and the
// fixed-width text, and an export that cannot be written.
#include "app/publics.h"
#include "read_only_folder.h"
#include "task_fixture.h"
#include "tasks/task_exports.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

TEST(TaskExportNames, ByKindAndName) {
    const QDate mid_march(2024, 3, 15);
    struct Case {
        const char* kind;
        QByteArray dataset;
        QString name;
    };
    const Case cases[] = {
        {"csv", "", "F.csv"},
        {"xls", " C:/out/week.csv ", "C:/out/week.csv"},
        {"txt", "my data", "my data.txt"},
        {"month", "report", "report_Mar_2024.csv"},
        {"lastmonth", "report", "report_Feb_2024.csv"},
        {"month", "C:/out/data.html", "C:/out/data_Mar_2024.html"},
        {"month", "", "F_Mar_2024.csv"},
        {"month", "a.b.c", "a_Mar_2024.b.c"},
        {"pdf", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(task_export_name(c.kind, c.dataset, "F ", mid_march), c.name) << c.kind;
    EXPECT_EQ(task_export_name("lastmonth", "r", "F", QDate(2025, 1, 4)), "r_Dec_2024.csv");
}

class MonthlyExportTest : public TaskTest {
  protected:
    MonthlyExportTest() : TaskTest(QDateTime(QDate(2024, 3, 3), QTime(9, 30))) {}
    QString program_file(const QString& name) { return publics().folder_exe + name; }
    QByteArrayList lines(const QString& path) {
        QByteArray text = file_bytes(path);
        text.replace("\r\n", "\n");
        text.replace('\r', '\n');
        QByteArrayList out = text.split('\n');
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    qint64 export_task(const QByteArray& kind, const QByteArray& dataset) {
        start_pty_logger(20);
        const qint64 row = add_task(TaskConnection::Direct, kind);
        set_task(row, "dataset", dataset);
        return row;
    }
};

TEST_F(MonthlyExportTest, ThirdOfMarchAlsoWritesFebruary) {
    export_task("Download Dataset and Export Monthly Files", "report");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"});
    const QByteArrayList march = lines(program_file("report_Mar_2024.csv"));
    const QByteArrayList february = lines(program_file("report_Feb_2024.csv"));
    ASSERT_EQ(march.size(), 21) << "the heading and the 20 samples of March";
    ASSERT_EQ(february.size(), 1) << "a month without samples gives the heading alone";
    EXPECT_EQ(february[0], march[0]);
    EXPECT_TRUE(march[0].startsWith("Sample,DateTime,")) << march[0].data();
    for (const QByteArray& name : march[0].split(','))
        EXPECT_LE(name.size(), 10) << name.data();
}

TEST_F(MonthlyExportTest, CsvAndFixedWidthText) {
    export_task("Download Dataset and Export in CSV Format", "");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"});
    const QString saved = tables().field("master", "filename").toByteArray().trimmed();
    EXPECT_EQ(lines(program_file(saved + ".csv")).size(), 21);

    const qint64 row =
        add_task(TaskConnection::Direct, "Download Dataset and Export in Leading Zero TXT Format");
    set_task(row, "dataset", QByteArray("zero padded"));
    ASSERT_TRUE(revo_do_task());
    EXPECT_EQ(comments().last(), "Pass");
    const QByteArrayList text = lines(program_file("zero padded.txt"));
    ASSERT_EQ(text.size(), 21);
    EXPECT_TRUE(text[1].startsWith("000001,")) << text[1].data();
}

TEST_F(MonthlyExportTest, TheExcelStepWritesAnExcel2003WorkbookUnderTheTasksName) {
    export_task("Download Dataset and Export in CSV Format", "");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"});
    // The step as the radio recipe runs it, on the dataset just saved.
    const QString name = publics().folder_export + "weekly";
    const qint64 row =
        add_task(TaskConnection::Direct, "Download Dataset and Export in Excel Format");
    set_task(row, "dataset", name.toLatin1());
    publics().revo_module_status = TaskStatus::Ready;
    subtask_make_Full_Xls();
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Ready);
    const QByteArray book = file_bytes(name + ".xls");
    EXPECT_TRUE(book.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));       // a compound file
    EXPECT_TRUE(book.contains(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16))); // its BIFF8 stream
    EXPECT_FALSE(QFile::exists(name + ".xlsx"));
}

TEST_F(MonthlyExportTest, AProgramFolderThatTakesNoNewFilesHasTheExportsWrittenInTheExportFolder) {
    const ReadOnlyFolder locked(publics().folder_exe);
    restart_over(copy_of_disk()); // the program starts over a folder that was locked before
    export_task("Download Dataset and Export in CSV Format", "report.csv");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"}) << comments().value(0).constData();
    EXPECT_EQ(lines(publics().folder_export + "report.csv").size(), 21);

    const qint64 row =
        add_task(TaskConnection::Direct, "Download Dataset and Export in Leading Zero TXT Format");
    set_task(row, "dataset", QByteArray("zero padded"));
    ASSERT_TRUE(revo_do_task());
    EXPECT_EQ(comments().last(), "Pass");
    EXPECT_EQ(lines(publics().folder_export + "zero padded.txt").size(), 21);
    EXPECT_FALSE(QFile::exists(program_file("report.csv")));
}

TEST_F(MonthlyExportTest, AnExportThatCannotBeWrittenFails) {
    export_task("Download Dataset and Export in CSV Format", "/nonexistent-folder/out.csv");
    revo_engine();
    ASSERT_EQ(comments().size(), 1);
    EXPECT_TRUE(comments()[0].startsWith("Fail Export Failed - ")) << comments()[0].data();
}

} // namespace
} // namespace zelk::test
