// First start against an empty data root.
#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "platform/dbf/table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelk {
namespace {

// Installs the data tables into an empty temporary root and checks which folders and tables
// appear, then installs again to see that nothing present is touched and only a missing table is
// put back. Each test builds its App on the temporary root before it calls the installer.
// tree_digest maps each path below the root to the MD5 of its content, or to the text "dir" where
// the path can't be opened for reading, so comparing two maps shows added, removed and changed
// files alike.
QMap<QString, QByteArray> tree_digest(const QString& root) {
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out[path] = f.open(QIODevice::ReadOnly)
                        ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5)
                        : QByteArray("dir");
    }
    return out;
}

TEST(Installer, FirstStartLaysDownTreeAndTablesSecondChangesNothing) {
    QTemporaryDir root;
    App app(AppPaths::under(root.path()));
    const InstallResult first = install_missing_tables();
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    for (const char* sub : {"system", "dbf", "log", "temp", "export", "web", "pda", "demo", "hex"})
        EXPECT_TRUE(QDir(root.path() + "/ZELK7/" + sub).exists()) << sub;
    for (const char* table : {"system/options.dbf", "system/master.dbf", "system/submaster.dbf",
                              "system/task.dbf", "system/phonebook.dbf", "system/statuslog.dbf",
                              "system/zelkerrorlog.dbf", "dbf/dataset.dbf"})
        EXPECT_TRUE(first.copied.contains(table)) << table;

    dbf::Table options;
    ASSERT_TRUE(options.open(get_zelk_system_folder_path() + "options.dbf"));
    EXPECT_EQ(options.reccount(), 1);
    // A user's change must survive the next start.
    ASSERT_TRUE(options.replace("rtrefresh", 17));
    ASSERT_TRUE(options.close());

    // The snapshot already holds the 17 in rtrefresh, so an installer that laid options.dbf down
    // afresh would fail the last comparison even if it reported nothing as copied.
    const auto before = tree_digest(root.path());
    const InstallResult second = install_missing_tables();
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(second.copied.isEmpty());
    EXPECT_EQ(tree_digest(root.path()), before);
}

TEST(Installer, ReplacesOnlyWhatIsMissing) {
    QTemporaryDir root;
    App app(AppPaths::under(root.path()));
    ASSERT_TRUE(install_missing_tables().ok);
    QFile::remove(get_zelk_system_folder_path() + "phonebook.dbf");
    const InstallResult again = install_missing_tables();
    // Compares the whole list, so copying any table besides the removed one fails too.
    EXPECT_EQ(again.copied, QStringList{"system/phonebook.dbf"});
}

} // namespace
} // namespace zelk
