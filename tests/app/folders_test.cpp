/*
 * Tests the folder procedures against temporary roots: the paths of the data tree, the test for a
 * writeable folder, the desktop shortcut, the place where program tables are written, the clean-up
 * of .tmp files and the folder My Zelk Data. Paths can be asked for before their folders exist,
 * but set_folder_dbf() succeeds only after make_folder_tree(). Some routines work on the process's
 * current folder, so tests set it before the call or compare it after.
 */
#include "app/folders.h"
#include "app/publics.h"
#include "app_fixture.h"
#include "read_only_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <unistd.h>

#include <gtest/gtest.h>

namespace zelk {
namespace {

class FoldersTest : public test::AppTest {
  protected:
    QString root() const { return QDir::cleanPath(root_.path()); }
    // The ASSERT macros need a function returning void. A failed open ends only this helper, not
    // the test that called it.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so a missing file and an empty one look alike
    // here.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FoldersTest, PathsLieUnderTheDataRootAndEndInSlash) {
    EXPECT_EQ(get_common_data_folder_path(), root());
    EXPECT_EQ(get_zelk_data_folder_path(), root() + "/ZELK7/");
    // Each row pairs a procedure with the public variable that must hold the same path: for "dbf"
    // both give the root followed by /ZELK7/dbf/.
    const struct {
        QString (*procedure)();
        const QString Publics::*folder;
        const char* sub;
    } cases[] = {
        {get_zelk_system_folder_path, &Publics::folder_system, "system"},
        {get_zelk_dbf_folder_path, &Publics::folder_dbf, "dbf"},
        {get_zelk_log_folder_path, &Publics::folder_log, "log"},
        {get_zelk_temp_folder_path, &Publics::folder_temp, "temp"},
        {get_zelk_export_folder_path, &Publics::folder_export, "export"},
        {get_zelk_hex_folder_path, &Publics::folder_hex, "hex"},
        {get_zelk_web_folder_path, &Publics::folder_web, "web"},
        {get_zelk_pda_folder_path, &Publics::folder_pda, "pda"},
        {get_zelk_demo_folder_path, &Publics::folder_demo, "demo"},
    };
    for (const auto& c : cases) {
        const QString expected = root() + "/ZELK7/" + c.sub + "/";
        EXPECT_EQ(c.procedure(), expected);
        EXPECT_EQ(publics().*c.folder, expected);
    }
    EXPECT_EQ(publics().folder_data, root() + "/ZELK7/");
    EXPECT_TRUE(publics().folder_exe.endsWith('/'));
}

TEST_F(FoldersTest, SetFolderChangesTheCurrentFolderOnlyWhenItExists) {
    const QString before = QDir::currentPath();
    EXPECT_FALSE(set_folder_dbf()); // the tree is not there yet
    EXPECT_EQ(QDir::currentPath(), before);
    ASSERT_TRUE(make_folder_tree());
    for (const char* sub : {"system", "dbf", "log", "temp", "export", "web", "pda", "demo", "hex"})
        EXPECT_TRUE(QFileInfo(root() + "/ZELK7/" + sub).isDir()) << sub;
    ASSERT_TRUE(set_folder_dbf());
    // currentPath() has no slash at its end here while the folder variables do, so one is added to
    // compare them.
    EXPECT_EQ(QDir::currentPath() + "/", publics().folder_dbf);
    ASSERT_TRUE(set_folder_data());
    EXPECT_EQ(QDir::currentPath() + "/", publics().folder_data);
}

TEST_F(FoldersTest, WriteableFolderTestNeverTouchesExistingFiles) {
    EXPECT_FALSE(is_folder_writeable(root() + "/missing"));
    EXPECT_FALSE(is_folder_writeable(QString()));

    EXPECT_TRUE(is_folder_writeable(root()));
    EXPECT_TRUE(is_folder_writeable(root() + "/"));
    EXPECT_TRUE(QDir(root()).entryList(QDir::Files).isEmpty()); // nothing left behind

    // Both names are taken beforehand, so a trial file written under either would spoil its
    // contents; the count of two afterwards shows that nothing was added.
    write(root() + "/myfile.txt", "keep me");
    write(root() + "/myfile_1.txt", "me too");
    EXPECT_TRUE(is_folder_writeable(root()));
    EXPECT_EQ(read(root() + "/myfile.txt"), "keep me");
    EXPECT_EQ(read(root() + "/myfile_1.txt"), "me too");
    EXPECT_EQ(QDir(root()).entryList(QDir::Files).size(), 2);

    // A file where a folder is expected.
    EXPECT_FALSE(is_folder_writeable(root() + "/myfile.txt"));
}

TEST_F(FoldersTest, ReadOnlyFolderIsNotWriteable) {
    if (geteuid() == 0) {
        // Permissions do not bind root; /proc takes no new files from anyone.
        EXPECT_FALSE(is_folder_writeable(QStringLiteral("/proc")));
        return;
    }
    const QString dir = root() + "/locked";
    ASSERT_TRUE(QDir().mkpath(dir));
    // Read and execute still let the owner list and enter the folder; only the right to make files
    // in it is missing.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(is_folder_writeable(dir));
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FoldersTest, DesktopShortcutOpensTheDataFolderAndReplacesAnOldOne) {
    const QString desktop = root() + "/Desktop";
    ASSERT_TRUE(QDir().mkpath(desktop));
    write(desktop + "/ZELK7_DATA.desktop", "old");
    ASSERT_TRUE(create_desktop_shortcut_to_data(desktop));
    const QByteArray text = read(desktop + "/ZELK7_DATA.desktop");
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("Type=Link\n"));
    EXPECT_TRUE(text.contains("Name=ZELK7_DATA\n"));
    EXPECT_TRUE(text.contains("URL=" + QUrl::fromLocalFile(publics().folder_data).toEncoded()));
    EXPECT_FALSE(text.startsWith("old"));
}

// A program folder of the test's own shipping one table (with its memo file).
class ProgramFolderTest : public FoldersTest {
  protected:
    // program_ is a member and so is constructed before this body runs, which makes its path ready
    // for use. folder_exe is pointed at it because the routines under test look for the program
    // folder there.
    ProgramFolderTest() {
        publics().folder_exe = program();
        write(program() + "bulkwater.dbf", "shipped table");
        write(program() + "bulkwater.fpt", "shipped memo");
    }
    QString program() const { return QDir::cleanPath(program_.path()) + "/"; }
    QString tables() const { return root() + "/ZELK7/program/"; }

    QTemporaryDir program_;
};

TEST_F(ProgramFolderTest, AReadOnlyProgramFolderHasItsTablesWrittenInTheDataTree) {
    const test::ReadOnlyFolder locked(program(), test::ReadOnlyFolder::Files::ReadOnly);
    EXPECT_FALSE(program_folder_writeable());
    EXPECT_EQ(get_zelk_writable_tables_folder_path(), tables());

    // A shipped table is copied in, memo file and all, and the copy takes changes.
    EXPECT_EQ(writable_program_file("BulkWater.dbf"), tables() + "BulkWater.dbf");
    // The shipped file is bulkwater.dbf: the match ignores case, and the copy and its memo file
    // take the spelling of the request.
    EXPECT_EQ(read(tables() + "BulkWater.dbf"), "shipped table");
    EXPECT_EQ(read(tables() + "BulkWater.fpt"), "shipped memo");
    {
        QFile copy(tables() + "BulkWater.dbf");
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write("worked");
    }
    // Once there, the copy is the table: never copied over again.
    EXPECT_EQ(writable_program_file("bulkwater.dbf"), tables() + "BulkWater.dbf");
    // Asked for in lower case, the table was still found as BulkWater.dbf; another copy would have
    // put back "shipped table".
    EXPECT_EQ(read(tables() + "BulkWater.dbf"), "worked");
    // A table the program makes is made there.
    EXPECT_EQ(writable_program_file("hjbelog.dbf"), tables() + "hjbelog.dbf");
    // For a table that is not shipped only the path is given; making the file is left to the
    // caller.
    EXPECT_FALSE(QFileInfo::exists(tables() + "hjbelog.dbf"));

    // A bare name is written in the current folder unless that is the program folder.
    ASSERT_TRUE(QDir::setCurrent(program()));
    // The argument is the fallback, used when the current folder is the read-only program folder;
    // from the root the current folder itself comes back, with a slash at its end.
    EXPECT_EQ(writable_current_folder("elsewhere/"), "elsewhere/");
    ASSERT_TRUE(QDir::setCurrent(root()));
    EXPECT_EQ(writable_current_folder("elsewhere/"), root() + "/");

    EXPECT_EQ(read(program() + "bulkwater.dbf"), "shipped table");
    EXPECT_EQ(QDir(program()).entryList(QDir::Files).size(), 2);
}

TEST_F(ProgramFolderTest, AWritableProgramFolderIsUsedInPlace) {
    EXPECT_TRUE(program_folder_writeable());
    EXPECT_EQ(get_zelk_writable_tables_folder_path(), program());
    // Here the path takes the spelling found on disk, so BULKWATER.DBF gives bulkwater.dbf; a name
    // not found is kept as asked.
    EXPECT_EQ(writable_program_file("BULKWATER.DBF"), program() + "bulkwater.dbf");
    EXPECT_EQ(writable_program_file("hjbelog.dbf"), program() + "hjbelog.dbf");
    ASSERT_TRUE(QDir::setCurrent(program()));
    EXPECT_EQ(writable_current_folder("elsewhere/"), program());
    EXPECT_FALSE(QFileInfo::exists(tables()));
}

class FolderRoutinesTest : public test::AppTest {
  protected:
    QString path(const char* name) const { return root_.path() + "/" + name; }
    void touch(const char* name) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(FolderRoutinesTest, TmpFilesOfTheCurrentFolderGo) {
    // The case of the extension does not matter but it must match in full: B.TMP goes and
    // keep.tmpx stays. The folder dir.tmp stays too, because only files are removed.
    touch("a.tmp");
    touch("B.TMP");
    touch("keep.tmpx");
    touch("keep.txt");
    ASSERT_TRUE(QDir().mkpath(path("dir.tmp")));
    // The routine takes no path and works on the current folder, which must therefore be set
    // first.
    ASSERT_TRUE(QDir::setCurrent(root_.path()));
    EXPECT_TRUE(check_for_tmp_files());
    EXPECT_FALSE(QFileInfo::exists(path("a.tmp")));
    EXPECT_FALSE(QFileInfo::exists(path("B.TMP")));
    EXPECT_TRUE(QFileInfo::exists(path("keep.tmpx")));
    EXPECT_TRUE(QFileInfo::exists(path("keep.txt")));
    EXPECT_TRUE(QFileInfo(path("dir.tmp")).isDir());
    EXPECT_TRUE(check_for_tmp_files()); // nothing left to do
}

TEST_F(FolderRoutinesTest, MyZelkData) {
    EXPECT_EQ(my_zelk_data_folder(), QDir::cleanPath(root_.path()) + "/My Zelk Data");
    // The folder "given" is made on the way, and a slash at its end makes no difference: the
    // second call finds the same folder and still reports success.
    EXPECT_TRUE(create_my_zelk_data(root_.path() + "/given/"));
    EXPECT_TRUE(QFileInfo(path("given/My Zelk Data")).isDir());
    EXPECT_TRUE(create_my_zelk_data(root_.path() + "/given")); // exists already
    EXPECT_FALSE(default_to_my_zelk_data());                   // not created in the data root yet
    EXPECT_TRUE(create_my_zelk_data());
    EXPECT_TRUE(default_to_my_zelk_data());
    EXPECT_EQ(QDir::currentPath(), my_zelk_data_folder());
}

} // namespace
} // namespace zelk
