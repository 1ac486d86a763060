// What every test process finds in its environment, unless the caller set it: no display,
// the build's program folder (catalogues) and the fixture folder. The time zone is always
// UTC, so that tests comparing local clock readings pass on a machine in any zone; a test that
// needs another zone sets its own TZ and puts it back.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <time.h>

inline void set_test_environment() {
    const auto preset = [](const char* name, const QByteArray& value) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    };
    preset("QT_QPA_PLATFORM", "offscreen");
    preset("ZELK7_PROGRAM_DIR", ZELK_TEST_PROGRAM_DIR);
    preset("ZELK7_TEST_DATA", ZELK_TEST_DATA_DIR);
    qputenv("TZ", "UTC");
    tzset();
}
