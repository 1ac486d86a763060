/*
 * Checks the folder paths, the changes of current folder, the write probe and the desktop shortcut
 * against real files under the fixture's root. Expected paths are built from that root, so the
 * tests need no fixed location. The folder tree does not exist until make_folder_tree() has run,
 * and changing into one of its folders fails before that. The probe and shortcut tests compare
 * file contents before and after, to show what was kept and what was replaced.
 */
#include "app_fixture.h"
#include "shell/folders.h"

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
    // The path is cleaned because the tests compare paths as text, where a doubled or trailing
    // slash would count as a difference.
    QString root() const { return QDir::cleanPath(root_.path()); }
    // A failed ASSERT leaves only this helper, not the test that called it. The file closes when f
    // goes out of scope, so the bytes are on disk for the next read.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives the same empty result as an empty one, so callers compare
    // against text that is not empty.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FoldersTest, PathsLieUnderTheDataRootAndEndInSlash) {
    EXPECT_EQ(get_common_data_folder_path(), root());
    EXPECT_EQ(get_zelk_data_folder_path(), root() + "/ZELK7/");
    const struct {
        QString (*procedure)();
        // The pointer to member lets each row check the function's result and the matching Publics
        // field against one expected path.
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
    // QDir::currentPath() has no closing slash but the stored folders do, so one is added before
    // comparing.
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

    write(root() + "/myfile.txt", "keep me");
    write(root() + "/myfile_1.txt", "me too");
    // With both names already taken the probe must still succeed. The unchanged contents and the
    // count of two show that it neither wrote over these files nor left one of its own.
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
    // Without the write bit the folder can still be listed and entered but takes no new files.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(is_folder_writeable(dir));
    // The check above is an EXPECT, so this line runs even when that fails and the folder gets its
    // write bit back.
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FoldersTest, DesktopShortcutOpensTheDataFolderAndReplacesAnOldOne) {
    const QString desktop = root() + "/Desktop";
    ASSERT_TRUE(QDir().mkpath(desktop));
    write(desktop + "/ZELK7_DATA.desktop", "old");
    // The desktop folder is passed in, which keeps the shortcut inside the test's root.
    ASSERT_TRUE(create_desktop_shortcut_to_data(desktop));
    const QByteArray text = read(desktop + "/ZELK7_DATA.desktop");
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("Type=Link\n"));
    EXPECT_TRUE(text.contains("Name=ZELK7_DATA\n"));
    // The URL is compared in encoded form, where a space in the path would be %20.
    EXPECT_TRUE(text.contains("URL=" + QUrl::fromLocalFile(publics().folder_data).toEncoded()));
    EXPECT_FALSE(text.startsWith("old"));
}

} // namespace
} // namespace zelk
