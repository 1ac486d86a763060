// Passwords the tasks keep (the FTP password of a task row, the SMTP password of the delivery
// settings) are stored sealed: XSalsa20-Poly1305 (libsodium's secretbox) under a key of this
// installation, written once into the key file "zelk7.key" of the system folder, readable and
// writable by its owner only. A sealed text reads "zk1:" followed by the base64 of the nonce
// and the box; anything else is a password in the clear, as older task tables hold them.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelk {

inline constexpr char kSealedPrefix[] = "zk1:";
inline constexpr char kKeyFileName[] = "zelk7.key";

// The key file of the current App's system folder.
QString secret_key_path();

bool is_sealed(const QByteArray& stored);

// The sealed form of `plain` (1 to 255 bytes; longer is refused). The key file is made on
// first use. Empty, with errormessage telling why, when it cannot be done (a key file that is
// damaged or cannot be written).
QByteArray seal_secret(const QByteArray& plain);

// The password behind a stored text: a sealed text opened, a text in the clear as it is.
// Nothing, with errormessage, when a sealed text does not open under this installation's key.
std::optional<QByteArray> open_secret(const QByteArray& stored);

} // namespace zelk
