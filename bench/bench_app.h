// The program's start-up for a benchmark: a data tree in a temporary folder over the shipped
// tables of the build's bin folder (ZELK7_PROGRAM_DIR, by default the bin folder beside the
// bench folder), the settings and the registry open, as Zelk7 has them before its windows.
#pragma once

#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace zelk::bench {

inline QString program_dir() {
    const QByteArray env = qgetenv("ZELK7_PROGRAM_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env) + "/";
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2) +
           "/../bin/";
}

struct BenchApp {
    QTemporaryDir root;
    std::unique_ptr<App> app;

    BenchApp() {
        qputenv("ZELK7_PROGRAM_DIR", program_dir().toLocal8Bit());
        app = std::make_unique<App>(AppPaths::under(root.path(), program_dir()));
        set_folder_paths(app->publics);
        if (!install_missing_tables().ok) std::abort();
        zelk_set();
        zelk_public();
        if (!zelk_use()) std::abort();
    }
    ~BenchApp() {
        if (Tables* t = shared_tables()) t->close_all();
    }
};

} // namespace zelk::bench
