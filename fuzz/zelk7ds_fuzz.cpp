// Fuzz target of the Zelk7DS reader: the input is the file. Checks and unpacks it as
// open_dataset does before anything is registered, then reads every record of the images.
#include "datasets/zelk7ds_file.h"
#include "platform/dbf/table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(QDir::tempPath() + "/zelk7ds_fuzz_XXXXXX");
    const QString file = dir.filePath("f.Zelk7DS");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    zelk::check_zelk7ds(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const zelk::Zelk7dsUnpacked u = zelk::unpack_zelk7ds(file, dir.path());
    if (u.result != zelk::Zelk7dsCheck::Ok) return 0;
    for (const char* name : {"m.dbf", "s.dbf", "d.dbf"}) {
        zelk::dbf::Table t;
        if (!t.open(dir.filePath(name), zelk::dbf::OpenMode::ReadOnly)) continue;
        t.scan([&](const zelk::dbf::RecordView& r) {
            for (int i = 0; i < t.field_count(); ++i)
                r.value(i);
            return true;
        });
    }
    return 0;
}
