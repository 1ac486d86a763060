// The one-step replacement of a file: the new file takes the name, and when it cannot, both
// files stay as they were.
#include "platform/files/file_replace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk {
namespace {

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(FileReplace, TheNewFileTakesTheNameOrBothStay) {
    QTemporaryDir dir;
    const QString old_file = dir.filePath("report.dbf"), beside = dir.filePath("report.dbf.new");
    write(old_file, "old");
    write(beside, "new");
    ASSERT_TRUE(replace_file(beside, old_file));
    EXPECT_EQ(bytes_of(old_file), "new");
    EXPECT_FALSE(QFile::exists(beside));

    // Into a folder that is not there: the new file stays where it was.
    write(beside, "newer");
    QString why;
    EXPECT_FALSE(replace_file(beside, dir.filePath("gone/report.dbf"), &why));
    EXPECT_TRUE(why.contains("report.dbf.new")) << why.toStdString();
    EXPECT_EQ(bytes_of(beside), "newer");

    // Nothing to put in place: the old file stays.
    EXPECT_FALSE(replace_file(dir.filePath("never written"), old_file));
    EXPECT_EQ(bytes_of(old_file), "new");
}

} // namespace
} // namespace zelk
