/*
 * Checks an entered code against a salted SHA-256 hash kept in an INI file, and stores a new code
 * in the same form. Checking and storing share one normalising step and one hash function, so a
 * stored code matches again in capitals or small letters. A match at the dialog's entry point sets
 * the debug flag and then shows the diagnostic button; a mismatch changes nothing.
 */
#include "front/access_code.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/toolbar_state.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSettings>

namespace zelk {

namespace {

// The installation's default code, as its hash only.
constexpr char kDefaultSalt[] = "3b81c9397319e06c1603afa239d64c1b";
constexpr char kDefaultHash[] = "008a80d2da27ffc74a8eb5bffaffc901667c3911515c4d27f441b985c750c294";

QByteArray normalised(const QByteArray& code) {
    return code.trimmed().toUpper();
}

// Compares without stopping at the first difference.
bool same(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    // Collects the differing bits of every byte pair: 'a' against 'c' gives 0x02, which later
    // equal bytes cannot clear.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString access_code_file() {
    return get_zelk_system_folder_path() + "access.ini";
}

QByteArray access_code_hash(const QByteArray& salt, const QByteArray& code) {
    return QCryptographicHash::hash(salt + code, QCryptographicHash::Sha256).toHex();
}

bool access_code_matches(const QByteArray& entry) {
    const QByteArray code = normalised(entry);
    if (code.isEmpty()) return false;
    const QSettings settings(access_code_file(), QSettings::IniFormat);
    QByteArray salt = settings.value("access/salt").toByteArray();
    // The computed hash is lower-case hex, so one written by hand in capitals is brought to that
    // form.
    QByteArray hash = settings.value("access/hash").toByteArray().trimmed().toLower();
    // Without a stored hash both values are replaced, so a salt standing alone in the file is
    // ignored.
    if (hash.isEmpty()) {
        salt = kDefaultSalt;
        hash = kDefaultHash;
    }
    return same(access_code_hash(salt, code), hash);
}

bool set_access_code(const QByteArray& code) {
    const QByteArray clean = normalised(code);
    if (clean.isEmpty()) return false;
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          salt.size() / int(sizeof(quint32)));
    // The 16 random bytes, filled as four 32-bit words, become 32 hex characters. The hash is
    // taken over this text, not the raw bytes, because the check hashes the salt as it reads it.
    salt = salt.toHex();
    QSettings settings(access_code_file(), QSettings::IniFormat);
    settings.setValue("access/salt", salt);
    settings.setValue("access/hash", access_code_hash(salt, clean));
    // Writes now, so that the status below covers the writing.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool zelk_debug_ok(const QByteArray& entry) {
    if (!access_code_matches(entry)) return false;
    app().publics.debugmode = true;
    toolbar_state().show_diagnostic();
    return true;
}

} // namespace zelk
