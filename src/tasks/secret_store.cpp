#include "tasks/secret_store.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace zelk {

namespace {

constexpr qsizetype kMaxSecret = 255;
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return false;
}

bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready || fail("The encryption library could not be started");
}

// A key file that others may read is narrowed to its owner before it is used.
bool read_key(const QString& path, QByteArray& key) {
    QFile file(path);
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.permissions() & others) file.setPermissions(kOwnerOnly);
    if (!file.open(QIODevice::ReadOnly))
        return fail("The key file " + path.toLocal8Bit() + " cannot be read");
    key = file.read(crypto_secretbox_KEYBYTES + 1);
    if (key.size() != crypto_secretbox_KEYBYTES)
        return fail("The key file " + path.toLocal8Bit() + " is damaged");
    return true;
}

// A new key, written beside and renamed into place, owner-only from its first byte.
bool make_key(const QString& path, QByteArray& key) {
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), size_t(key.size()));
    const QString beside = path + ".new";
    QFile::remove(beside);
    QFile file(beside);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly) ||
        file.write(key) != key.size() || !file.flush()) {
        file.remove();
        return fail("The key file " + path.toLocal8Bit() + " cannot be written");
    }
    file.close();
    // Another program may have made the key meanwhile: its key wins.
    if (!QFile::rename(beside, path)) {
        QFile::remove(beside);
        return read_key(path, key);
    }
    return true;
}

bool installation_key(QByteArray& key, bool create) {
    if (!sodium_ready()) return false;
    const QString path = secret_key_path();
    if (QFileInfo::exists(path)) return read_key(path, key);
    if (!create) return fail("The key file " + path.toLocal8Bit() + " is missing");
    return make_key(path, key);
}

} // namespace

QString secret_key_path() {
    return get_zelk_system_folder_path() + QLatin1String(kKeyFileName);
}

bool is_sealed(const QByteArray& stored) {
    return stored.trimmed().startsWith(kSealedPrefix);
}

QByteArray seal_secret(const QByteArray& plain) {
    if (plain.isEmpty() || plain.size() > kMaxSecret) {
        fail("A password must have 1 to 255 characters");
        return {};
    }
    QByteArray key;
    if (!installation_key(key, true)) return {};
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          size_t(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return kSealedPrefix + sealed.toBase64();
}

std::optional<QByteArray> open_secret(const QByteArray& stored) {
    const QByteArray text = stored.trimmed();
    if (!is_sealed(text)) return text;
    const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        text.mid(qsizetype(sizeof kSealedPrefix) - 1), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray* decoded = result ? &*result : nullptr;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || decoded->size() <= overhead) {
        fail("A stored password is damaged");
        return std::nullopt;
    }
    QByteArray key;
    if (!installation_key(key, false)) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded->constData());
    QByteArray plain(decoded->size() - overhead, Qt::Uninitialized);
    const int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
        size_t(decoded->size() - crypto_secretbox_NONCEBYTES), nonce,
        reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    if (opened != 0) {
        fail("A stored password does not open with this installation's key file " +
             secret_key_path().toLocal8Bit());
        return std::nullopt;
    }
    return plain;
}

} // namespace zelk
