/*
 * Reads the mail and FTP server settings from the ini file afresh on each call, replacing missing
 * or unusable values with defaults. Both readers share one routine for port, TLS mode and
 * certificate file; the mail reader also opens the stored password and may write it back sealed.
 * Separate helpers turn the TLS mode into libcurl's value and split a server text into host and
 * port.
 */
#include "tasks/delivery_settings.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "tasks/secret_store.h"

#include <QSettings>

#include <cctype>

#include <curl/curl.h>

namespace zelk {

namespace {

// Case and outer spaces do not matter. A missing or misspelt word gives Try, which lets the
// transfer go on without TLS when the server offers none.
TlsUse tls_of(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "none") return TlsUse::None;
    if (t == "require") return TlsUse::Require;
    if (t == "control") return TlsUse::Control;
    return TlsUse::Try;
}

void read_server(const QSettings& ini, const QString& group, quint16 default_port,
                 ServerSettings& s) {
    bool ok = false;
    const uint port = ini.value(group + "/port").toUInt(&ok);
    // Text that is no number, 0 and anything above 65535 give the default port, so 70000 is not
    // cut down to 16 bits.
    s.port = ok && port >= 1 && port <= 65535 ? quint16(port) : default_port;
    s.tls = tls_of(ini.value(group + "/security").toString());
    s.ca_file = ini.value(group + "/ca_file").toString().trimmed();
}

} // namespace

// Returns long because curl_easy_setopt reads this option as a long from its variable arguments.
long curl_use_ssl(TlsUse tls) {
    switch (tls) {
    case TlsUse::None:
        return CURLUSESSL_NONE;
    case TlsUse::Control:
        return CURLUSESSL_CONTROL;
    case TlsUse::Require:
        return CURLUSESSL_ALL;
    default:
        return CURLUSESSL_TRY;
    }
}

// The two parts are joined without a separator, so the folder path has to end with one.
QString delivery_settings_path() {
    return get_zelk_system_folder_path() + QLatin1String(kDeliverySettingsFile);
}

MailSettings mail_settings() {
    // Not const, unlike the FTP reader's, because a password found in the clear is written back
    // through it.
    QSettings ini(delivery_settings_path(), QSettings::IniFormat);
    MailSettings s;
    read_server(ini, "mail", 25, s);
    const QByteArray sender = ini.value("mail/sender").toString().trimmed().toUtf8();
    if (!sender.isEmpty()) s.sender = sender;
    s.user = ini.value("mail/user").toString().trimmed().toUtf8();
    const QByteArray stored = ini.value("mail/password").toString().trimmed().toUtf8();
    if (stored.isEmpty()) return s;
    if (const auto plain = open_secret(stored)) {
        s.password = *plain;
        // The opened password is used either way. If sealing gives nothing, the file keeps its
        // text, so the password is not lost.
        if (!is_sealed(stored)) {
            const QByteArray sealed = seal_secret(*plain);
            if (!sealed.isEmpty()) ini.setValue("mail/password", QString::fromLatin1(sealed));
        }
    } else {
        // The password stays empty here; the error text tells this apart from no password being
        // set.
        s.password_error = app().publics.errormessage;
    }
    return s;
}

ServerSettings ftp_settings() {
    const QSettings ini(delivery_settings_path(), QSettings::IniFormat);
    ServerSettings s;
    read_server(ini, "ftp", 21, s);
    return s;
}

// Examples: "host:2525" gives "host" and 2525, and "[::1]" gives "[::1]" and the default port.
// `host` may already be changed when the result is false, so use the outputs only after true.
bool split_host(const QByteArray& text, quint16 default_port, QByteArray& host, quint16& port) {
    const QByteArray t = text.trimmed();
    QByteArray port_text;
    if (t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        if (close < 0) return false;
        host = t.left(close + 1);
        const QByteArray rest = t.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(':')) return false;
        port_text = rest.mid(1);
    } else {
        const qsizetype colon = t.indexOf(':');
        if (colon >= 0 && t.indexOf(':', colon + 1) >= 0) return false; // bare IPv6: brackets
        host = colon < 0 ? t : t.left(colon);
        if (colon >= 0) port_text = t.mid(colon + 1);
    }
    if (host.isEmpty()) return false;
    // The cast matters: isalnum is undefined for negative values, which bytes above 127 can be
    // where char is signed.
    for (char c : host)
        if (!(std::isalnum(uchar(c)) || c == '.' || c == '-' || c == '_' || c == '[' || c == ']' ||
              c == ':'))
            return false;
    port = default_port;
    // A colon with nothing after it counts as a bad port; without this test "host:" would pass
    // with the default.
    if (t.endsWith(':')) return false;
    if (port_text.isEmpty()) return true;
    bool ok = false;
    const uint n = port_text.toUInt(&ok);
    if (!ok || n < 1 || n > 65535) return false;
    port = quint16(n);
    return true;
}

} // namespace zelk
