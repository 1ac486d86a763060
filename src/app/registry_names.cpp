#include "app/registry_names.h"

#include "app/app.h"
#include "app/publics.h"

#include <QHash>

namespace zelk {

bool removedups(dbf::Table& master, dbf::Table& submaster) {
    // The last record of each name survives: walk backwards and delete every earlier one.
    // Names differing only in letter case name one data table (the look-ups ignore case).
    QHash<QByteArray, qint64> kept;
    for (qint64 n = master.reccount(); n >= 1; --n) {
        if (!master.go(n) || master.deleted()) continue;
        const QByteArray name = master.get("filename").text().toLower();
        if (!kept.contains(name)) {
            kept.insert(name, n);
            continue;
        }
        master.delete_record();
        if (n <= submaster.reccount() && submaster.go(n)) submaster.delete_record();
    }
    if (master.pack() && submaster.pack()) return true;
    const QString why = !master.error().isEmpty() ? master.error() : submaster.error();
    app().publics.errormessage = "The registry could not be packed: " + why.toLatin1();
    return false;
}

QByteArray shorttablename(const QByteArray& path) {
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    QByteArray name = path.mid(cut + 1).toLower();
    bool word_start = true;
    for (char& c : name) {
        if (word_start && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        word_start = c == ' ';
    }
    return name;
}

} // namespace zelk
