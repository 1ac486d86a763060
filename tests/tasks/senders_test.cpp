// The mail and FTP senders against local servers (aiosmtpd and pyftpdlib on loopback), the
// delivery steps over them, and the sealed passwords.
#include "app/publics.h"
#include "platform/cp1252.h"
#include "task_fixture.h"
#include "tasks/delivery_settings.h"
#include "tasks/delivery_steps.h"
#include "tasks/ftp_sender.h"
#include "tasks/mail_message.h"
#include "tasks/mail_sender.h"
#include "tasks/secret_store.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Holds all 256 byte values, so a transfer that alters line ends, stops at a zero byte or drops
// the eighth bit shows up. The random part differs from call to call: keep the returned bytes to
// compare with.
QByteArray binary_file_bytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    for (int i = 0; i < 5000; ++i)
        bytes.append(char(QRandomGenerator::global()->bounded(256)));
    return bytes + "\r\n.\r\n.end"; // a line holding a lone dot must survive the transfer
}

// A loopback server that accepts and then says `greeting` (nothing when empty).
class MuteServer {
  public:
    // Connections are served while the sender under test waits in its event loop, on the same
    // thread, so the server needs no thread of its own.
    explicit MuteServer(QByteArray greeting = {}) : greeting_(std::move(greeting)) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied. The
            // sockets belong to the server and go with it.
            while (QTcpSocket* s = server_.nextPendingConnection())
                if (!greeting_.isEmpty()) s->write(greeting_);
        });
        // With no port given the system picks a free one, so address() has a meaning only after
        // this call.
        server_.listen(QHostAddress::LocalHost);
    }
    QByteArray address() const { return "127.0.0.1:" + QByteArray::number(server_.serverPort()); }

  private:
    // Declared before the server so that it is destroyed after it; the connection handler reads
    // it.
    QByteArray greeting_;
    QTcpServer server_;
};

class SendersTest : public TaskTest {
  protected:
    SendersTest() {
        // Comes before any write_file(), which builds its paths from folder_temp.
        set_folder_temp();
        // Both senders are told to accept the local servers' own certificate as an authority, so
        // the TLS tests go through the normal certificate check and need not switch it off.
        write_settings(
            {{"mail/ca_file", test_certificate().cert}, {"ftp/ca_file", test_certificate().cert}});
    }
    QString write_file(const QString& name, const QByteArray& bytes) {
        // The name is joined on directly, so a name may hold a subfolder, but that folder must
        // already exist. The file is closed when f goes out of scope, before the caller hands the
        // path to a sender.
        const QString path = publics().folder_temp + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    Publics& p() { return publics(); }
};

// Sealing uses a key file that is made when needed. Text that does not carry the sealed mark is
// returned as it is, trimmed, so passwords stored in the clear go on working until they are
// sealed.
TEST_F(SendersTest, SealedSecretsOpenOnlyWithThisInstallationsKey) {
    const QByteArray sealed = seal_secret("pa55 word");
    ASSERT_TRUE(is_sealed(sealed)) << p().errormessage.data();
    EXPECT_FALSE(sealed.contains("pa55"));
    EXPECT_NE(seal_secret("pa55 word"), sealed) << "a fresh nonce every time";
    EXPECT_EQ(open_secret(sealed), QByteArray("pa55 word"));
    EXPECT_EQ(open_secret(" plain text "), QByteArray("plain text"));
    QFile key(secret_key_path());
    // In Qt's permission bits 0x0077 covers read, write and execute for the group and for others.
    EXPECT_EQ(key.permissions() & 0x0077, 0) << "the key file is its owner's only";

    // Opens the key file to others on purpose; the next open_secret() must still work and take
    // those rights away again.
    key.setPermissions(key.permissions() | QFile::ReadOther | QFile::ReadGroup);
    EXPECT_EQ(open_secret(sealed), QByteArray("pa55 word"));
    EXPECT_EQ(QFile(secret_key_path()).permissions() & 0x0077, 0) << "narrowed again on use";

    ASSERT_TRUE(QFile::remove(secret_key_path()));
    seal_secret("x"); // another installation's key
    // No value comes back, which a caller can tell apart from an empty password, and errormessage
    // says why.
    EXPECT_FALSE(open_secret(sealed).has_value());
    EXPECT_TRUE(p().errormessage.contains("does not open")) << p().errormessage.data();
    // The mark makes this a sealed text that is damaged, so it must fail and not be handed back as
    // a plain password.
    EXPECT_FALSE(open_secret("zk1:not base64!").has_value());
}

TEST_F(SendersTest, PlainFtpPasswordsAreSealedWhenRead) {
    const qint64 row = add_task(TaskConnection::Direct);
    set_task(row, "ftppass", QByteArray("old-plain"));
    const qint64 other = add_task(TaskConnection::Direct);
    set_task(other, "ftppass", QByteArray("other-plain"));
    // The password functions work on the current task record, so the row has to be selected before
    // each call.
    tables().go("task", row);
    EXPECT_EQ(recover_ftp_password(), QByteArray("old-plain"));
    EXPECT_TRUE(is_sealed(task_field(row, "ftppass").toByteArray()));
    // Reading the first row's password has already sealed it in place, so just the second row is
    // left to count.
    EXPECT_EQ(seal_plain_ftp_passwords(), 1);
    EXPECT_TRUE(is_sealed(task_field(other, "ftppass").toByteArray()));
    tables().go("task", other);
    EXPECT_EQ(recover_ftp_password(), QByteArray("other-plain"));
    // The longest password the editor takes fits the field sealed.
    tables().go("task", row);
    // Sealing makes a text longer, so the width of the field has to allow for the sealed form of
    // 50 characters, not the plain one.
    ASSERT_TRUE(store_ftp_password(QByteArray(50, 'p'))) << p().errormessage.data();
    EXPECT_EQ(recover_ftp_password(), QByteArray(50, 'p'));
}

// A line break in an address or subject would let its text add header lines to the mail, such as
// another recipient. The checks are made on the bare functions first, then through zelk_email()
// with a server listening to show that nothing reaches it.
TEST_F(SendersTest, HeaderTextsWithLineBreaksAreRefused) {
    EXPECT_TRUE(address_refusal("ops@example.com").isEmpty());
    // A name without a domain is accepted; the refusals below are for breaks, blanks, angle
    // brackets, a second @, a missing name and an empty text.
    EXPECT_TRUE(address_refusal("ops").isEmpty());
    for (const char* bad : {"a@b\r\nBcc: x@y", "a@b\nX", "a b@c", "<a@b>", "a@b@c", "@b", ""})
        EXPECT_FALSE(address_refusal(bad).isEmpty()) << bad;
    EXPECT_FALSE(subject_refusal("Dataset\r\nBcc: x@y").isEmpty());
    EXPECT_TRUE(subject_refusal("Dataset in XL format Zn-5 0001234").isEmpty());
    // Commas and semicolons both separate addresses, and the blanks round each one are dropped.
    EXPECT_EQ(split_addresses(" a@b, c@d ;e@f "), QByteArrayList({"a@b", "c@d", "e@f"}));

    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    // Set to Ready so that the Fail below can only come from this call.
    p().revo_module_status = TaskStatus::Ready;
    EXPECT_FALSE(zelk_email(smtp.address(), "t@zelk", "ops@x\r\nBcc: spy@y", "s", "m"));
    EXPECT_EQ(p().revo_module_status, TaskStatus::Fail);
    EXPECT_TRUE(p().revo_message.startsWith("Unable to send mail - The Email Address"));
    EXPECT_FALSE(zelk_email(smtp.address(), "t@zelk", "ops@x", "a\nBcc: spy@y", "m"));
    EXPECT_TRUE(smtp.mails().isEmpty());
}

TEST_F(SendersTest, PlainMailArrives) {
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    p().revo_module_status = TaskStatus::Ready;
    ASSERT_TRUE(zelk_email(smtp.address(), "tasks@zelk7.test", "ops@example.com", "Logger report",
                           "Line one\rLine two"))
        << p().revo_message.data();
    EXPECT_EQ(p().revo_message, "SMTP OK");
    EXPECT_EQ(p().revo_module_status, TaskStatus::Ready);
    const QList<ReceivedMail> mails = smtp.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].info["mail_from"].toString(), "tasks@zelk7.test");
    EXPECT_EQ(mails[0].info["to"].toString(), "ops@example.com");
    EXPECT_EQ(mails[0].info["subject"].toString(), "Logger report");
    // The program's texts break lines with a lone carriage return; the mail carries the full pair
    // that SMTP requires, and the last line is ended too.
    EXPECT_EQ(mails[0].info["body"].toString(), "Line one\r\nLine two\r\n");
    // Six states of the exchange are numbered from 1, and each must have shown its line to the
    // user on the way.
    for (int state = 1; state <= 6; ++state)
        EXPECT_TRUE(display.status_texts.join('\n').contains(smtp_state_line(state))) << state;
}

TEST_F(SendersTest, MimeMailOverStartTlsWithLogInCarriesTheFileByteForByte) {
    SmtpPeer::Options options;
    options.tls = true;
    options.user = "mailer";
    options.password = "m41l";
    SmtpPeer smtp(options);
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    // The password is written in the clear, as a user would type it into the settings file; the
    // first mail then has to seal it there.
    write_settings({{"mail/user", "mailer"}, {"mail/password", "m41l"}});
    const QByteArray bytes = binary_file_bytes();
    const QString file = write_file("Zn-5_Sn0001234_Trip1.log", bytes);
    p().revo_module_status = TaskStatus::Ready;
    ASSERT_TRUE(zelk_mime(smtp.address(), "tasks@zelk7.test", "ops@example.com", "Dataset",
                          "Please find attached", 2, file))
        << p().revo_message.data();
    EXPECT_EQ(p().revo_message, "Mime OK");
    const QList<ReceivedMail> mails = smtp.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].info["tls"].toBool());
    EXPECT_TRUE(mails[0].info["authenticated"].toBool());
    EXPECT_EQ(mails[0].attachment("Zn-5_Sn0001234_Trip1.log"), bytes);
    // The password written in the clear is sealed once read, and still logs in.
    const QSettings ini(delivery_settings_path(), QSettings::IniFormat);
    EXPECT_TRUE(is_sealed(ini.value("mail/password").toString().toLatin1()));
    EXPECT_FALSE(display.status_texts.join('\n').contains("m41l"));
    // This second mail can log in only if the sealed password from the file opens again.
    ASSERT_TRUE(zelk_email(smtp.address(), "tasks@zelk7.test", "ops@example.com", "2", "m"));
    EXPECT_EQ(smtp.mails().size(), 2);
}

// Three ways to fail: the server's refusal is passed on with its code, a missing attachment stops
// the mail before any is delivered, and silence ends in a time-out. The first two give Fail; the
// last gives Waiting, which the task log words as "Timeout".
TEST_F(SendersTest, RefusedAndUnansweredMailAreFailures) {
    SmtpPeer::Options options;
    options.refuse = {"nobody@example.com"};
    SmtpPeer smtp(options);
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    p().revo_module_status = TaskStatus::Ready;
    EXPECT_FALSE(zelk_email(smtp.address(), "t@zelk7.test", "nobody@example.com", "s", "m"));
    EXPECT_EQ(p().revo_module_status, TaskStatus::Fail);
    EXPECT_TRUE(p().revo_message.startsWith("Unable to send mail - 550"))
        << p().revo_message.data();

    p().revo_module_status = TaskStatus::Ready;
    EXPECT_FALSE(zelk_mime(smtp.address(), "t@zelk7.test", "ops@example.com", "s", "m", 2,
                           publics().folder_temp + "missing.xls"));
    EXPECT_EQ(p().revo_module_status, TaskStatus::Fail);
    EXPECT_TRUE(smtp.mails().isEmpty());

    const MuteServer mute;
    p().revo_module_status = TaskStatus::Ready;
    const qint64 began = clock().elapsed_ms();
    EXPECT_FALSE(zelk_email(mute.address(), "t@zelk7.test", "ops@example.com", "s", "m"));
    // The wait is measured on the program's clock, which the tests drive, so the limit can be
    // matched exactly.
    EXPECT_EQ(clock().elapsed_ms() - began, kMailWaitMs);
    EXPECT_EQ(p().revo_module_status, TaskStatus::Waiting);
    EXPECT_EQ(p().revo_message, "Unable to send mail - no answer within 60 seconds");
}

// Each failure is provoked at a later or earlier stage of the connection and must give that
// stage's own text. zelk_ftp() does not look at the status left by the call before, so the calls
// can follow one another without a reset.
TEST_F(SendersTest, FtpUploadsArriveAndEachStageFailsWithItsText) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started()) << ftp.error().toStdString();
    const QByteArray bytes = binary_file_bytes();
    const QString file = write_file("dataset.html", bytes);
    ASSERT_TRUE(zelk_ftp(ftp.address(), "logger", "s3cret", "web page.html", file))
        << p().revo_message.data();
    EXPECT_EQ(p().revo_module_status, TaskStatus::Ready);
    EXPECT_EQ(p().revo_message, "FTP OK");
    EXPECT_EQ(file_bytes(ftp.root() + "/web page.html"), bytes);

    EXPECT_FALSE(zelk_ftp(ftp.address(), "logger", "wrong", "x.html", file));
    EXPECT_EQ(p().revo_module_status, TaskStatus::Fail);
    EXPECT_EQ(p().revo_message, "FTP Authentication Failed");
    EXPECT_EQ(display.last_status().trimmed(), publics().sys_status) << "the line is cleared";

    // The connection is made but the greeting is a refusal, so the failure belongs to the stage
    // between connecting and logging in.
    const MuteServer refusing("421 Too many users\r\n");
    EXPECT_FALSE(zelk_ftp(refusing.address(), "logger", "s3cret", "x.html", file));
    EXPECT_EQ(p().revo_message, "FTP Acknowedge Failed");
    // A server opened and closed again gives an address where nothing listens, so the connection
    // itself is refused.
    MuteServer* closed = new MuteServer;
    const QByteArray nowhere = closed->address();
    delete closed;
    EXPECT_FALSE(zelk_ftp(nowhere, "logger", "s3cret", "x.html", file));
    EXPECT_EQ(p().revo_message, "FTP Connection not established");
    // A remote name that climbs out of the log-in folder is refused; the check below looks for the
    // file where it would have landed.
    EXPECT_FALSE(zelk_ftp(ftp.address(), "logger", "s3cret", "../up.html", file));
    EXPECT_FALSE(QFileInfo::exists(ftp.root() + "/../up.html"));
}

TEST_F(SendersTest, FtpsUploadAndRefusedStore) {
    // With this setting the log-in is encrypted; the server started here offers TLS with the test
    // certificate.
    write_settings({{"ftp/security", "control"}});
    FtpPeer::Options tls;
    tls.tls = true;
    FtpPeer ftps(tls);
    ASSERT_TRUE(ftps.started()) << ftps.error().toStdString();
    const QString file = write_file("realtime.html", "<html>now</html>");
    ASSERT_TRUE(zelk_ftp(ftps.address(), "logger", "s3cret", "realtime.html", file))
        << p().revo_message.data();
    EXPECT_EQ(file_bytes(ftps.root() + "/realtime.html"), "<html>now</html>");

    FtpPeer::Options reader;
    reader.readonly = true;
    FtpPeer readonly(reader);
    ASSERT_TRUE(readonly.started());
    // The 550 in the message is the answer to the store itself, so the connection and the log-in
    // had succeeded under this setting.
    write_settings({{"ftp/security", "try"}});
    EXPECT_FALSE(zelk_ftp(readonly.address(), "logger", "s3cret", "realtime.html", file));
    EXPECT_EQ(p().revo_module_status, TaskStatus::Fail);
    EXPECT_EQ(p().revo_message, "FTP Upload Failed Code 550");
}

// The three flags of FtpProgress tell how far the transfer came: connected, greeted, then logged
// in. The first one missing names the failure, even when the time ran out, so a time-out with no
// connection reads "not established". Only with all three set does a time-out count as Waiting. A
// refused upload takes its code from the start of the last reply: "553 Not allowed." gives 553.
TEST(FtpOutcome, ByStageReached) {
    FtpProgress none;
    FtpProgress connected{true, false, false, "421 busy"};
    FtpProgress greeted{true, true, false, "530 Login incorrect."};
    FtpProgress running{true, true, true, "150 File status okay."};
    FtpProgress refused{true, true, true, "553 Not allowed."};
    EXPECT_EQ(ftp_outcome(running, true, false).message, "FTP OK");
    EXPECT_EQ(ftp_outcome(none, false, true).message, "FTP Connection not established");
    EXPECT_EQ(ftp_outcome(connected, false, true).message, "FTP Acknowedge Failed");
    EXPECT_EQ(ftp_outcome(greeted, false, false).message, "FTP Authentication Failed");
    EXPECT_EQ(ftp_outcome(running, false, true).status, TaskStatus::Waiting);
    EXPECT_EQ(ftp_outcome(running, false, true).message, "FTP Upload Timeout");
    EXPECT_EQ(ftp_outcome(refused, false, false).message, "FTP Upload Failed Code 553");
    // The blank is escaped while the slash between folders is kept. An empty result means the path
    // is refused, as for empty, "." and ".." parts and for line breaks, which could add an FTP
    // command.
    EXPECT_EQ(ftp_remote_path("www/real time.html"), "www/real%20time.html");
    for (const char* bad : {"", "../x", "a//b", "a/./b", "a\r\nDELE b"})
        EXPECT_TRUE(ftp_remote_path(bad).isEmpty()) << bad;
}

TEST_F(SendersTest, DeliveryStepsCheckTheTaskAndKeepToTheGate) {
    const qint64 row = add_task(TaskConnection::Direct);
    // An address of nothing but blanks counts as not given.
    set_task(row, "emailto", QByteArray("   "));
    EXPECT_FALSE(subtask_check_smtp());
    EXPECT_EQ(p().revo_message, "Error in Task Setup, Email Address not specified");
    // Host, user and file name are filled in, but this test stores no password, and the check
    // still reports the setup as incomplete.
    set_task(row, "ftpto", QByteArray("host"));
    set_task(row, "ftpuser", QByteArray("user"));
    set_task(row, "ftpfile", QByteArray("file"));
    EXPECT_FALSE(subtask_check_ftp());
    EXPECT_EQ(p().revo_message, "Error in FTP Setup");

    // Nothing runs past a failure.
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started());
    // Server and address are now both usable, so the failed status is the one thing left to hold
    // the mail back.
    set_option("smtpserve", smtp.address());
    set_task(row, "emailto", QByteArray("ops@example.com"));
    // The delivery steps do nothing once the status is Fail, and they keep the message, so the log
    // shows the first failure and not a later one.
    p().revo_module_status = TaskStatus::Fail;
    p().revo_message = "earlier";
    subtask_email_file_attached(write_file("a.log", "x"));
    subtask_copy_file("a.log");
    EXPECT_EQ(p().revo_message, "earlier");
    EXPECT_TRUE(smtp.mails().isEmpty());

    // The dataset mail of the current registry record, by the file's kind in any case.
    const DatasetMail xls = dataset_mail("export.XLS");
    EXPECT_EQ(dataset_mail("export.xls").subject, xls.subject);
    EXPECT_TRUE(xls.subject.startsWith("Dataset in XL format "));
    EXPECT_TRUE(xls.body.startsWith("Please find attached, Dataset in XL format from  "));
    EXPECT_TRUE(xls.body.endsWith("This email was automatically generated\rby the ZiziZez "
                                  "Task Wizard"));
    EXPECT_TRUE(dataset_mail("a.log").subject.startsWith("Dataset in Raw (.log) format "));
}

TEST_F(SendersTest, CopyReplacesTheTargetAndAFailedCopyIsAFailure) {
    const qint64 row = add_task(TaskConnection::Direct);
    const QString target = publics().folder_temp + "copy/realtime.html";
    // Made first, as write_file() creates no folders. The old page is put there because a plain
    // QFile copy refuses a target that exists; the step has to replace it.
    QDir().mkpath(publics().folder_temp + "copy");
    write_file("copy/realtime.html", "old");
    // The task's dataset field holds the full target path in the table's code page, while the
    // source is named relative to folder_temp.
    set_task(row, "dataset", to_cp1252(target));
    write_file("realtime.html", "new page");
    // The copy step would do nothing if an earlier failure were still standing.
    p().revo_module_status = TaskStatus::Ready;
    subtask_copy_file("realtime.html");
    EXPECT_EQ(p().revo_module_status, TaskStatus::Ready);
    EXPECT_EQ(file_bytes(target), "new page");

    subtask_copy_file("missing.html");
    EXPECT_EQ(p().revo_module_status, TaskStatus::Fail);
    EXPECT_TRUE(p().revo_message.startsWith("File Copy Failed - ")) << p().revo_message.data();
    // The target survives a copy whose source is missing, so it must not be removed before the new
    // file is known to be there.
    EXPECT_EQ(file_bytes(target), "new page");
}

} // namespace
} // namespace zelk::test
