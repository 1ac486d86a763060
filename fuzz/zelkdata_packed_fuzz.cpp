// Fuzz target of the older packed dataset file "aaaaaaaaaa.ZelkDS": the input is the file,
// opened as the open command opens it. A file it takes is registered and opened as the active
// dataset; the next run starts from the registry without it.
#include "app/publics.h"
#include "datasets/registry.h"
#include "datasets/derived/zelkdata_container.h"
#include "fuzz_app.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zelk;
    fuzz::FuzzApp& f = fuzz::fuzz_app();
    Publics& p = f.publics();
    const QString folder = p.folder_data;
    {
        QFile file(folder + kOldPackedName + ".ZelkDS");
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fuzz::FuzzApp::die("ZelkDS");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const qint64 before = f.table("master").reccount();
    const bool opened = open_zelkDS(folder);
    std::optional<Registry> reg = registry();
    if (!reg) std::abort();
    if (!opened && reg->master.reccount() != before) std::abort(); // a refusal registers nothing
    if (opened) {
        f.tables().close("active");
        if (remove_named(*reg, {kOldPackedName}) < 1) std::abort();
        QDir dbf(p.folder_dbf);
        for (const char* extension : {".dbf", ".dds", ".fpt"})
            dbf.remove(QString(kOldPackedName) + extension);
    }
    return 0;
}
