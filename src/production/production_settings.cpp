/*
 * Works out each setting anew at every call by asking the sources in turn, with no cache of its
 * own, so a changed environment or INI file counts from the next call on. Both word getters and
 * both program getters share first_of.
 */
#include "production/production_settings.h"

#include "app/app.h"
#include "app/publics.h"

#include <QFileInfo>
#include <QSettings>

namespace zelk {

namespace {

// A missing folder, file or key comes back as an empty string, which first_of takes as "not set".
// The name is appended without a separator, so folder_system must end in one.
QString ini_value(const QString& key) {
    const QString path = app().publics.folder_system + "production.ini";
    if (app().publics.folder_system.isEmpty() || !QFileInfo::exists(path)) return {};
    const QSettings ini(path, QSettings::IniFormat);
    return ini.value(key).toString();
}

// Emptiness is the only test, so a source cannot blank a value: an empty variable falls through to
// the INI file.
QString first_of(const QString& run, const char* env, const QString& key, const QString& builtin) {
    if (!run.isEmpty()) return run;
    if (const QString e = qEnvironmentVariable(env); !e.isEmpty()) return e;
    if (const QString i = ini_value(key); !i.isEmpty()) return i;
    return builtin;
}

} // namespace

QByteArray ProductionSettings::boot_entry_word() const {
    return first_of(QString::fromLatin1(entry_), "ZELK7_BOOT_ENTRY_WORD", "boot/entry_word",
                    kDefaultBootEntryWord)
        .toLatin1();
}

QByteArray ProductionSettings::boot_finish_word() const {
    return first_of(QString::fromLatin1(finish_), "ZELK7_BOOT_FINISH_WORD", "boot/finish_word",
                    kDefaultBootFinishWord)
        .toLatin1();
}

QString ProductionSettings::internet_time_program() const {
    return first_of(internet_time_, "ZELK7_TIME_PROGRAM", "programs/internet_time",
                    app().publics.folder_exe + kInternetTimeProgram);
}

QString ProductionSettings::driver_setup_program() const {
    return first_of(driver_setup_, "ZELK7_DRIVER_SETUP_PROGRAM", "programs/driver_setup",
                    app().publics.folder_exe + kDriverSetupProgram);
}

ProductionSettings& production_settings() {
    return app().service<ProductionSettings>();
}

// "ZWEND" passes as an entry word but not as a finish word. The getters do not apply this check.
std::optional<QByteArray> boot_word_problem(const QByteArray& word, bool finish) {
    if (word.size() != kBootWordLength) return QByteArray("is not five characters");
    if (finish && word.startsWith('Z')) return QByteArray("may not begin with \"Z\"");
    return std::nullopt;
}

} // namespace zelk
