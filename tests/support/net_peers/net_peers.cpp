/*
 * Runs local mail and file-transfer servers as Python child processes, so the program's network
 * code talks to real sockets on 127.0.0.1. Each peer's constructor turns its options into script
 * arguments and blocks in start() until the child prints its port or fails, leaving a text in
 * error_ on failure. The mail peer's results come back through its folder: the accessors read the
 * files there afresh at each call. Peers with TLS share one self-signed certificate made on first
 * use.
 */
#include "net_peers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <cstdio>

namespace zelk::test {

namespace {

constexpr int kStartLimitMs = 10000;

QString peer_script(const char* name) {
    return QStringLiteral(ZELK_NET_PEERS_DIR "/") + QLatin1String(name);
}

// A file that can't be opened reads as empty, so callers can't tell it from an empty one.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

const TestCertificate& test_certificate() {
    static QTemporaryDir dir;
    // Built once per process; dir is declared first so that the folder is there before openssl
    // writes into it.
    static const TestCertificate made = [] {
        TestCertificate c;
        c.cert = dir.filePath("cert.pem");
        c.key = dir.filePath("key.pem");
        QProcess p;
        p.start("openssl",
                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                 "-nodes", "-keyout", c.key, "-out", c.cert, "-days", "2", "-subj", "/CN=localhost",
                 "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
        c.ok = p.waitForFinished(20000) && p.exitCode() == 0 && QFile::exists(c.cert);
        if (!c.ok) std::fprintf(stderr, "openssl: %s\n", p.readAllStandardError().constData());
        return c;
    }();
    return made;
}

PythonPeer::~PythonPeer() {
    if (!process_) return;
    process_->closeWriteChannel(); // the peer ends when its input closes
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

QByteArray PythonPeer::address() const {
    return "127.0.0.1:" + QByteArray::number(port_);
}

// The port is taken from the child's output: "READY 40213\n" has its line end at 11, so mid(6, 5)
// gives 40213.
void PythonPeer::start(const QString& script, const QStringList& args) {
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start("/usr/bin/python3", QStringList{script} + args);
    if (!process_->waitForStarted(kStartLimitMs)) {
        error_ = process_->errorString();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    while (timer.elapsed() < kStartLimitMs) {
        // Short waits let the loop notice a child that has ended, or the time limit, between
        // reads.
        process_->waitForReadyRead(100);
        out += process_->readAllStandardOutput();
        const qsizetype at = out.indexOf("READY ");
        // The line end must have arrived too, or a number split over two reads would be cut short.
        if (at >= 0 && out.indexOf('\n', at) > at) {
            port_ = quint16(out.mid(at + 6, out.indexOf('\n', at) - at - 6).trimmed().toUInt());
            return;
        }
        // Checked after reading, so what an ended child printed still gets into the error text.
        if (process_->state() != QProcess::Running) break;
    }
    error_ = "the server did not start: " + QString::fromLocal8Bit(out);
}

QByteArray ReceivedMail::attachment(const QString& name) const {
    return read_all(folder + "/" + name);
}

SmtpPeer::SmtpPeer(const Options& o) {
    QStringList args{"--dir", dir_.path()};
    if (o.tls) args << "--cert" << test_certificate().cert << "--key" << test_certificate().key;
    if (!o.user.isEmpty()) args << "--user" << o.user << "--password" << o.password;
    for (const QString& r : o.refuse)
        args << "--refuse" << r;
    if (o.digest) args << "--digest";
    start(peer_script("smtp_peer.py"), args);
}

QList<ReceivedMail> SmtpPeer::mails() const {
    QList<ReceivedMail> out;
    QStringList names = QDir(dir_.path()).entryList({"*.json"}, QDir::Files);
    names.sort();
    for (const QString& name : names) {
        ReceivedMail m;
        // Dropping ".json" leaves the stem shared by the mail's .json, .eml and attachment folder.
        const QString stem = dir_.filePath(name.chopped(5));
        m.info = QJsonDocument::fromJson(read_all(stem + ".json")).object();
        m.raw = read_all(stem + ".eml");
        m.folder = stem;
        out << m;
    }
    return out;
}

QJsonObject SmtpPeer::mail_info(int n) const {
    // Mail 1 is 0001.json; a missing file gives an empty object.
    const QString path = dir_.filePath(QString::asprintf("%04d.json", n));
    return QJsonDocument::fromJson(read_all(path)).object();
}

FtpPeer::FtpPeer(const Options& o) {
    QStringList args{"--dir", dir_.path(), "--user", o.user, "--password", o.password};
    if (o.tls) args << "--cert" << test_certificate().cert << "--key" << test_certificate().key;
    if (o.readonly) args << "--readonly";
    start(peer_script("ftp_peer.py"), args);
}

} // namespace zelk::test
