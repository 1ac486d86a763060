// Fuzz target of the table engine: the input is a table file, and its second half also serves
// as the memo file. Opens it, reads every record and memo, then changes, copies and packs it.
#include "platform/dbf/table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace zelk::dbf;

void write(const QString& path, const char* data, qsizetype size) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data, size);
}

void read_all(Table& t) {
    t.set_deleted_hidden(false);
    for (bool more = t.go_top(); more && !t.eof(); more = t.skip())
        for (int i = 0; i < t.field_count(); ++i)
            t.get(i);
    t.set_deleted_hidden(true);
    for (int i = 0; i < t.field_count(); ++i)
        t.column_numbers(i);
    t.go_bottom();
    t.skip(-3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(QDir::tempPath() + "/dbf_fuzz_XXXXXX");
    const QString table = dir.filePath("f.dbf");
    const QString memo = dir.filePath("f.fpt");
    const auto* bytes = reinterpret_cast<const char*>(data);
    write(table, bytes, qsizetype(size));
    write(memo, bytes + size / 2, qsizetype(size - size / 2));
    QFile::remove(dir.filePath("f.dbt"));
    QFile::copy(memo, dir.filePath("f.dbt"));

    Table t;
    if (!t.open(table, OpenMode::ReadOnly)) return 0;
    read_all(t);
    t.close();

    if (!t.open(table)) return 0;
    if (t.go_top() && !t.eof() && t.field_count() > 0) {
        t.replace(0, t.get(0));
        t.delete_record();
    }
    t.append_blank();
    for (int i = 0; i < t.field_count(); ++i)
        t.replace(i, QByteArray("fuzz"));
    t.copy_to(dir.filePath("copy.dbf"));
    t.pack();
    read_all(t);
    t.close();

    Table copy;
    if (copy.open(dir.filePath("copy.dbf"), OpenMode::ReadOnly)) read_all(copy);
    return 0;
}
