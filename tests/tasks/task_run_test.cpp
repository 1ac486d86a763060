// Whole task runs through the scheduler: connect, download, deliver, disconnect, against the
// simulated logger (loopback TCP and a pseudo-terminal) and the local SMTP and FTP servers,
// and the connection steps' failures with their log texts.
#include "app/folders.h"
#include "app/publics.h"
#include "app/table_access.h"
#include "datasets/palm/palm_protocol.h"
#include "link/serial_transport.h"
#include "task_fixture.h"
#include "tasks/connection_steps.h"
#include "tasks/delivery_steps.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

quint16 closed_port() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class TaskRunTest : public TaskTest {
  protected:
    TaskRunTest() {
        // "Download over TCP/IP and e-mail the dataset (.log)".
        register_recipe("test_tcp", [this] {
            if (!subtask_check_smtp()) return;
            open_task_tcp_control();
            subtask_connect_to_tcp();
            subtask_get_dataset();
            saved_log = publics().full_log_file_name;
            subtask_email_file_attached(QFileInfo(saved_log).fileName());
            subtask_disconnect_from_tcp();
        });
        // "Download directly and upload the dataset (.log) by FTP".
        register_recipe("test_dir", [this] {
            if (!subtask_check_ftp()) return;
            subtask_connect_to_comm();
            subtask_get_dataset();
            saved_log = publics().full_log_file_name;
            subtask_ftp_file(QFileInfo(saved_log).fileName());
            subtask_logger_disconnect();
            after_connect = true;
        });
    }
    qint64 tcp_task(const QByteArray& address, quint16 port) {
        const qint64 row = add_task(TaskConnection::Tcp);
        set_task(row, "phonnumber", address);
        set_task(row, "nodenumber", double(port));
        set_task(row, "emailto", QByteArray("ops@example.com"));
        return row;
    }
    qint64 ftp_task(const FtpPeer& ftp, const QByteArray& password) {
        const qint64 row = add_task(TaskConnection::Direct);
        set_task(row, "ftpto", ftp.address());
        set_task(row, "ftpuser", QByteArray("logger"));
        set_task(row, "ftpfile", QByteArray("upload/dataset.log"));
        tables().go("task", row);
        EXPECT_TRUE(store_ftp_password(password));
        return row;
    }

    QString saved_log;
    bool after_connect = false;
};

TEST_F(TaskRunTest, DownloadOverTcpAndEmailTheDataset) {
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    set_option("smtpserve", smtp.address());
    const qint64 row = tcp_task("127.0.0.1", start_tcp_logger(700));
    revo_engine();

    ASSERT_EQ(log().size(), 1);
    EXPECT_EQ(log()[0].comment, "Pass Mime OK") << log()[0].comment.data();
    EXPECT_TRUE(task_field(row, "nextactive").toDateTime().isValid());
    const QList<ReceivedMail> mails = smtp.mails();
    ASSERT_EQ(mails.size(), 1);
    const QString name = QFileInfo(saved_log).fileName();
    EXPECT_EQ(mails[0].info["attachments"].toArray().first().toString(), name);
    const QByteArray sent = file_bytes(saved_log);
    EXPECT_GT(sent.size(), 700 * 4);
    EXPECT_EQ(mails[0].attachment(name), sent) << "the attachment is the saved raw image";
    EXPECT_TRUE(mails[0].info["subject"].toString().startsWith("Dataset in Raw (.log) format "));
    EXPECT_TRUE(mails[0].info["body"].toString().contains("Serial No 0001234 Trip 1"));
    EXPECT_FALSE(mails[0].info["body"].toString().contains(QChar(0)))
        << "no zero fill of the user text";
    EXPECT_TRUE(display.boxes.empty());
    // The run dropped its connection and gave the serial transport back.
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_EQ(app().transport_kind, TransportKind::Serial);
    EXPECT_FALSE(publics().in_tcp_mode);
}

TEST_F(TaskRunTest, TcpTaskWithoutLoggerFailsAtItsConnectStep) {
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started());
    set_option("smtpserve", smtp.address());
    tcp_task("127.0.0.1", closed_port());
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail during TCP/IP connection to Logger"});
    EXPECT_TRUE(display.boxes.empty()) << "the TCP window's box did not wait for anybody";
    EXPECT_TRUE(last_run_boxes().contains("Timeout - No Connect"));
    EXPECT_TRUE(smtp.mails().isEmpty());
    EXPECT_EQ(app().transport_kind, TransportKind::Serial);
}

TEST_F(TaskRunTest, DirectDownloadUploadedByFtp) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started()) << ftp.error().toStdString();
    QDir().mkpath(ftp.root() + "/upload");
    start_pty_logger(300);
    ftp_task(ftp, "s3cret");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass FTP OK"});
    EXPECT_EQ(file_bytes(ftp.root() + "/upload/dataset.log"), file_bytes(saved_log));
    EXPECT_FALSE(publics().sys_connected);
}

// A download that is not whole, or whose save could not be written, is never a pass: the run
// is logged "Fail while downloading Dataset" and nothing is uploaded as the dataset.
struct DownloadFault {
    const char* name;
    std::vector<int> silent_pages; // page reads from these pages on get no answer
    bool log_folder_gone = false;
    friend void PrintTo(const DownloadFault& f, std::ostream* os) { *os << f.name; }
};

class TaskDownloadFaultTest : public TaskRunTest,
                              public ::testing::WithParamInterface<DownloadFault> {};

TEST_P(TaskDownloadFaultTest, IsAFailAndNothingIsUploaded) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started()) << ftp.error().toStdString();
    QDir().mkpath(ftp.root() + "/upload");
    start_pty_logger(3000); // pages 3 to 49, fetched as 3-12, 13-22, ..., 43-49
    for (int page : GetParam().silent_pages)
        logger.set_page_fault(page, sim::Misbehaviour::silence());
    if (GetParam().log_folder_gone) {
        // A file where the log folder was: the save cannot write its .log.
        const QString folder = get_zelk_log_folder_path();
        ASSERT_TRUE(QDir(folder).removeRecursively());
        QFile in_the_way(folder.chopped(1));
        ASSERT_TRUE(in_the_way.open(QIODevice::WriteOnly));
    }
    ftp_task(ftp, "s3cret");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail while downloading Dataset"});
    EXPECT_FALSE(QFileInfo::exists(ftp.root() + "/upload/dataset.log"));
    EXPECT_TRUE(after_connect) << "the recipe went on to its disconnect step";
}

INSTANTIATE_TEST_SUITE_P(Faults, TaskDownloadFaultTest,
                         ::testing::Values(DownloadFault{"AfterTheFirstBlock", {13, 23, 33, 43}},
                                           DownloadFault{"EverySamplePage", {3, 13, 23, 33, 43}},
                                           DownloadFault{"SaveCannotWrite", {}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskRunTest, WrongFtpPasswordIsLogged) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started());
    start_pty_logger(100);
    ftp_task(ftp, "not-it");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail FTP Authentication Failed"});
    EXPECT_TRUE(after_connect) << "the recipe went on to its disconnect step";
    EXPECT_TRUE(publics().sys_connected) << "and that step did nothing";
}

TEST_F(TaskRunTest, DirectTaskOnAMissingPortEndsAtOnce) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started());
    const qint64 row = ftp_task(ftp, "s3cret");
    set_task(row, "portnumber", 7.0); // no device behind Comm 7
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Comm Port could not be Opened"});
    EXPECT_FALSE(after_connect) << "the recipe ended at its connect step";
    EXPECT_TRUE(
        display.status_texts.join('\n').contains("Comm Fail Comm Port could not be Opened"));
    EXPECT_TRUE(publics().comm_port_in_use);
}

TEST_F(TaskRunTest, DirectLineWithoutLoggerIsATimeout) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started());
    start_pty_logger(100);
    logger.set_global_fault(sim::Misbehaviour::silence());
    ftp_task(ftp, "s3cret");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Timeout during Comm Port connection to Logger"});
    EXPECT_FALSE(after_connect);
}

TEST_F(TaskRunTest, StepsWithoutAConnectedLogger) {
    add_task(TaskConnection::Direct);
    publics().revo_module_status = TaskStatus::Ready;
    const qint64 began = clock().elapsed_ms();
    subtask_get_dataset();
    EXPECT_EQ(clock().elapsed_ms() - began, kDownloadReportWaitMs);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Waiting);
    EXPECT_EQ(publics().revo_message, "while downloading Dataset");

    publics().revo_module_status = TaskStatus::Ready;
    subtask_get_realtime();
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    EXPECT_EQ(publics().revo_message, "during Realtime Read");

    EXPECT_EQ(leading_number(" 12 "), 12);
    EXPECT_EQ(leading_number("12ab"), 12);
    EXPECT_EQ(leading_number("node"), 0);
}

// Whatever status the pressed download leaves, the waiting step reads it at once; only a
// download that never reported is waited out.
TEST_F(TaskRunTest, TheDownloadStepReadsEveryReportOfTheDownload) {
    struct Case {
        TaskStatus report;
        TaskStatus after;
        const char* message;
        qint64 waited_ms;
    };
    const Case cases[] = {
        {TaskStatus::Pass, TaskStatus::Ready, "saved", 0},
        {TaskStatus::Fail, TaskStatus::Fail, "while downloading Dataset", 0},
        {TaskStatus::Waiting, TaskStatus::Waiting, "while downloading Dataset", 0},
        {TaskStatus::CommFail, TaskStatus::CommFail, "while downloading Dataset", 0},
        {TaskStatus::Ready, TaskStatus::Waiting, "while downloading Dataset",
         kDownloadReportWaitMs},
    };
    ASSERT_EQ(std::size(cases), kTaskStatuses.size());
    add_task(TaskConnection::Direct);
    for (const Case& c : cases) {
        app().hooks.press_toolbar = [&](ToolbarMember m) {
            EXPECT_EQ(m, ToolbarMember::acquire);
            publics().revo_module_status = c.report;
            publics().revo_message = "saved";
            return true;
        };
        publics().revo_module_status = TaskStatus::Ready;
        const qint64 began = clock().elapsed_ms();
        subtask_get_dataset();
        EXPECT_EQ(publics().revo_module_status, c.after) << c.report;
        EXPECT_EQ(publics().revo_message, c.message) << c.report;
        EXPECT_EQ(clock().elapsed_ms() - began, c.waited_ms) << c.report;
    }
}

} // namespace
} // namespace zelk::test
