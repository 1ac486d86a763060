// The access code that reveals the toolbar's diagnostic button (the "Password" dialog). It is a
// setting of the installation, kept only as a salted SHA-256 hash in the INI file "access.ini"
// of the system folder:
//
//     [access]
//     salt=<any text, usually hex>
//     hash=<hex of SHA-256 over the UTF-8 bytes of salt followed by the code>
//
// An installation sets its own code with set_access_code, or writes the two keys itself
// (printf '%s' "$salt$CODE" | sha256sum). Without the file the installation's default code
// holds, whose hash is built in. Codes are capital letters; an entry matches only when it is
// the whole code.
#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

// "access.ini" of the system folder.
QString access_code_file();

// Hex of SHA-256 over salt + code.
QByteArray access_code_hash(const QByteArray& salt, const QByteArray& code);

// The entry, trimmed of blanks at both ends and in capitals, is the access code.
bool access_code_matches(const QByteArray& entry);

// Stores a new code (trimmed, in capitals) under a new random salt. False when the file cannot
// be written or the code is empty.
bool set_access_code(const QByteArray& code);

// "OK" of the dialog: on a match, debugmode is set and the diagnostic button shows for the rest
// of the run. Nothing is said either way; returns whether it matched.
bool zelk_debug_ok(const QByteArray& entry);

} // namespace zelk
