/*
 * Checks that zelk_shutdown writes the last copies of five tables, closes the tables and ends the
 * program, and that a failure leaves the earlier copy untouched. The fixture starts the program
 * with one dataset, so the tables are open when a test begins. Failures are provoked through the
 * file system: a folder in the place of a temporary file, or a damaged table on disk. A failed
 * copy does not hold back the other copies.
 */
#include "app/publics.h"
#include "shell_fixture.h"

#include "app/last_copies.h"
#include "app/shared_tables.h"
#include "app/shutdown.h"
#include "app/start_up.h"
#include "app/tables.h"

namespace zelk::test {
namespace {

class ShutdownTest : public ShellTest {
  protected:
    ShutdownTest() {
        set_option("new", dbf::Value(false));
        add_dataset("Tank", false, true);
        make_data_table("Tank.dbf");
        zelk_set();
        EXPECT_TRUE(zelk_use());
    }
    static QStringList last_paths() {
        QStringList paths;
        for (const char* name : kLastCopyTables)
            paths << last_copy_path(name);
        return paths;
    }
};

TEST_F(ShutdownTest, WritesTheFiveCopiesOnceAndEndsTheProgram) {
    // Changed through the open table, so SITE in the copy proves that the running state is what
    // gets copied.
    shared_tables()->replace("options", "nametxt", QByteArray("SITE"));
    zelk_shutdown();
    EXPECT_TRUE(publics().shutdownflag);
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(app_->tables().is_open("master"));

    // Real DBF files for another reader, with the records of the tables.
    QProcess python;
    python.start("/usr/bin/python3",
                 QStringList{"-c", "import sys, dbfread\n"
                                   "for p in sys.argv[1:]:\n"
                                   // dbfread takes VFP double fields (B) for memos and
                                   // looks for a memo file that a table without memos lacks.
                                   "    t = list(dbfread.DBF(p, ignore_missing_memofile=True))\n"
                                   "    print(len(t), t[0].get('FILENAME', t[0].get('NAMETXT', ''))"
                                   " if t else '')\n"} +
                     last_paths());
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // One line for each copy in the order of kLastCopyTables: its record count, then the first
    // record's FILENAME, or NAMETXT where there is no such field. The 0 lines are empty tables
    // that still got a readable copy.
    EXPECT_EQ(python.readAllStandardOutput(), "1 SITE\n1 Tank\n1 \n0 \n0 \n");

    // A second call writes nothing again.
    for (const QString& path : last_paths())
        QFile::remove(path);
    zelk_shutdown();
    EXPECT_EQ(ends_, 2);
    for (const QString& path : last_paths())
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(ShutdownTest, AFailedBackupLeavesThePreviousCopyWhole) {
    QString why;
    ASSERT_TRUE(write_last_copy("master", &why));
    const QByteArray previous = read_file(last_copy_path("master"));
    // Gives the live registry a second record, so that a copy written now would differ from the
    // previous one.
    ASSERT_TRUE(shared_tables()->append_registry());
    shared_tables()->replace("master", "filename", QByteArray("Newer"));

    // The system folder refuses the temporary copy's name.
    ASSERT_TRUE(QDir().mkdir(last_copy_path("master") + ".tmp"));
    zelk_shutdown();
    EXPECT_EQ(read_file(last_copy_path("master")), previous);
    EXPECT_EQ(column(last_copy_path("master"), "filename"), QByteArrayList{"Tank"});
    EXPECT_EQ(column(last_copy_path("submaster"), "sync").size(), 2); // the others are written
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_TRUE(dialogs_.boxes[0].text.contains("master.last"));
    EXPECT_EQ(ends_, 1);
    // No half-written file is left beside.
    const QStringList left =
        QDir(publics().folder_system).entryList({"*.tmp", ".*.tmp"}, QDir::Files | QDir::Hidden);
    // QDir::Files leaves out the blocking folder itself, whose name also ends in .tmp.
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

TEST_F(ShutdownTest, AnUnreadableTableKeepsItsPreviousCopy) {
    QString why;
    ASSERT_TRUE(write_last_copy("task", &why));
    const QByteArray previous = read_file(last_copy_path("task"));
    // Closed first, so that zelk_shutdown has to read task from the damaged file instead of from
    // an open table.
    shared_tables()->close_all();
    write_file(system("task.dbf"), "damaged");
    zelk_shutdown();
    EXPECT_EQ(read_file(last_copy_path("task")), previous);
    EXPECT_TRUE(QFileInfo::exists(last_copy_path("options")));
}

} // namespace
} // namespace zelk::test
