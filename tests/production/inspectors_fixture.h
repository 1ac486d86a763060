// The fixture files of the page dump and the log inspectors (tests/data/production, written by
// make_inspector_fixtures.py with the listings they must give).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zelk::test {

inline QString production_data(const QString& name) {
    return qEnvironmentVariable("ZELK7_TEST_DATA") + "/production/" + name;
}

inline QByteArray production_bytes(const QString& name) {
    QFile f(production_data(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace zelk::test
