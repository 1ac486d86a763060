// First start on a new computer: what an installation lays down elsewhere. Creates the missing
// folders of the data tree and copies every missing system and dbf table from the templates in
// the program folder ("templates/system", "templates/dbf"). Never overwrites a file.
#pragma once

#include <QString>
#include <QStringList>

namespace zelk {

struct InstallResult {
    bool ok = true;
    QStringList copied; // tables laid down, as "system/options.dbf"
    QString error;      // first failure, naming the file
};

// Uses the folder paths of the current App (app/folders.h).
InstallResult install_missing_tables();

} // namespace zelk
