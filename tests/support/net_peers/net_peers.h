// Real mail and file servers on 127.0.0.1 for the task tests, each a Python program of Debian's
// (/usr/bin/python3 with aiosmtpd or pyftpdlib) on a port the system chose; the server ends
// with its object. A throw-away certificate for 127.0.0.1 (made once per test program with
// the openssl tool) serves STARTTLS and FTPS, and is the clients' only trusted one.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zelk::test {

struct TestCertificate {
    QString cert, key;
    bool ok = false;
};
// Made on first use; ok false (with the reason on stderr) when openssl failed.
const TestCertificate& test_certificate();

class PythonPeer {
  public:
    virtual ~PythonPeer();
    bool started() const { return port_ != 0; }
    quint16 port() const { return port_; }
    QString error() const { return error_; }
    // "127.0.0.1:port"
    QByteArray address() const;

  protected:
    // Starts the script with the arguments and waits (real time, up to 10 s) for "READY port".
    void start(const QString& script, const QStringList& args);

  private:
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    QString error_;
};

struct ReceivedMail {
    QJsonObject info; // mail_from, rcpt_tos, from, to, subject, tls, authenticated, body
    QByteArray raw;   // the message as received
    QString folder;   // the attachments as files
    QByteArray attachment(const QString& name) const;
};

class SmtpPeer final : public PythonPeer {
  public:
    struct Options {
        bool tls = false;
        QByteArray user, password; // log-in required when set
        QStringList refuse;        // recipients answered 550
        bool digest = false;       // keep only the JSON (attachment digests in "sha256")
    };
    explicit SmtpPeer(const Options& options);
    SmtpPeer() : SmtpPeer(Options{}) {}
    // The mails received so far, in order of arrival.
    QList<ReceivedMail> mails() const;
    // The JSON of mail `n` (from 1); empty when it has not arrived.
    QJsonObject mail_info(int n) const;

  private:
    QTemporaryDir dir_;
};

class FtpPeer final : public PythonPeer {
  public:
    struct Options {
        QByteArray user = "logger", password = "s3cret";
        bool tls = false;
        bool readonly = false;
    };
    explicit FtpPeer(const Options& options);
    FtpPeer() : FtpPeer(Options{}) {}
    // The user's home folder on the server.
    QString root() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
};

} // namespace zelk::test
