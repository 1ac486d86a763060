/*
 * Resolves serial device paths and the TCP defaults by asking one source after another until one
 * has a usable value. The environment and the INI file are consulted afresh at each lookup.
 */
#include "link/link_settings.h"

#include "app/app.h"
#include "app/publics.h"

#include <QFileInfo>
#include <QSettings>

namespace zelk {

namespace {

constexpr char kBuiltInTcpHost[] = "192.168.1.100";
const QString kBuiltInCommPattern = QStringLiteral("/dev/ttyS%1");

// ZELK7_COMM_MAP as key/value pairs ("1" -> "/dev/pts/5", "default" -> pattern).
QHash<QString, QString> environment_comm_map() {
    QHash<QString, QString> map;
    const QString text = qEnvironmentVariable("ZELK7_COMM_MAP");
    for (const QString& item : text.split(',', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf('=');
        // eq is -1 without an '=' and 0 when nothing precedes it; both are skipped.
        if (eq <= 0) continue;
        // Only the first '=' splits, so a path may contain more; a repeated key keeps its last
        // value.
        map.insert(item.left(eq).trimmed().toLower(), item.mid(eq + 1).trimmed());
    }
    return map;
}

QString ini_path() {
    // Without an App there is no system folder; the empty path makes ini_value answer empty and
    // the lookup moves on.
    if (!has_app()) return {};
    return app().publics.folder_system + "link.ini";
}

QString ini_value(const QString& key) {
    const QString path = ini_path();
    if (path.isEmpty() || !QFileInfo::exists(path)) return {};
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(key).toString().trimmed();
}

QString expand(const QString& pattern, qint64 port) {
    QString path = pattern;
    // Port 3 turns the built-in pattern into /dev/ttyS2.
    path.replace("%1", QString::number(port - 1));
    path.replace("%2", QString::number(port));
    return path;
}

} // namespace

QString LinkSettings::comm_device_path(qint64 port) const {
    if (port < kFirstCommPort || port > kLastCommPort) return {};
    if (auto it = comm_paths_.find(port); it != comm_paths_.end()) return *it;
    const QHash<QString, QString> env = environment_comm_map();
    const QString number = QString::number(port);
    // An environment entry counts even with an empty path, while an empty INI value falls through
    // to the patterns.
    if (env.contains(number)) return env.value(number);
    if (QString path = ini_value("comm/" + number); !path.isEmpty()) return path;
    if (!comm_pattern_.isEmpty()) return expand(comm_pattern_, port);
    if (env.contains("default")) return expand(env.value("default"), port);
    if (QString pattern = ini_value("comm/default"); !pattern.isEmpty())
        return expand(pattern, port);
    return expand(kBuiltInCommPattern, port);
}

QByteArray LinkSettings::tcp_default_host() const {
    if (!tcp_host_.isEmpty()) return tcp_host_;
    if (QByteArray env = qgetenv("ZELK7_TCP_HOST").trimmed(); !env.isEmpty()) return env;
    if (QString ini = ini_value("tcp/host"); !ini.isEmpty()) return ini.toLatin1();
    return kBuiltInTcpHost;
}

quint16 LinkSettings::tcp_default_port() const {
    if (tcp_port_ != 0) return tcp_port_;
    bool ok = false;
    const uint env = qEnvironmentVariable("ZELK7_TCP_PORT").toUInt(&ok);
    // The range is checked before narrowing, since 65537 would otherwise become port 1.
    if (ok && env >= 1 && env <= 65535) return quint16(env);
    const uint ini = ini_value("tcp/port").toUInt(&ok);
    if (ok && ini >= 1 && ini <= 65535) return quint16(ini);
    return kDefaultTcpPort;
}

} // namespace zelk
