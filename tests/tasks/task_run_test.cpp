// Task runs through the scheduler that end before a download: the connection steps' failures
// with their log texts, against the simulated logger (loopback TCP and a pseudo-terminal) and
// the local SMTP and FTP servers, and the download step's reading of the pressed download's
// report. The runs that download through the toolbar are in tests/integration.
#include "app/folders.h"
#include "app/publics.h"
#include "app/table_access.h"
#include "app/toolbar_state.h"
#include "datasets/palm/palm_protocol.h"
#include "link/serial_transport.h"
#include "task_run_fixture.h"
#include "tasks/connection_steps.h"
#include "tasks/delivery_steps.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Each test writes a task row and lets revo_engine run it, or calls a download step directly, then
// reads the outcome from the log's comments or from revo_module_status and revo_message. The
// engine runs go through the two recipes of TaskRunFixture: a row from tcp_task leads to test_tcp,
// one from ftp_task to test_dir. Both recipes return early when their mail or FTP check fails, so
// the peer must be started and its address stored before the engine runs, or the connect step
// under test is not reached.
quint16 closed_port() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return 0;
    // Read while the probe still listens: serverPort() gives 0 once it is closed.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

using TaskRunTest = TaskRunFixture;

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

TEST_F(TaskRunTest, DirectTaskOnAMissingPortEndsAtOnce) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started());
    const qint64 row = ftp_task(ftp, "s3cret");
    // No path is set for this port, so the fixture's default pattern under /nonexistent applies
    // and the open fails.
    set_task(row, "portnumber", 7.0); // no device behind Comm 7
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Comm Port could not be Opened"});
    // The flag is set on the last line of test_dir, so false shows that the recipe was left before
    // its end.
    EXPECT_FALSE(after_connect) << "the recipe ended at its connect step";
    EXPECT_TRUE(
        display.status_texts.join('\n').contains("Comm Fail Comm Port could not be Opened"));
    EXPECT_TRUE(publics().comm_port_in_use);
}

TEST_F(TaskRunTest, DirectLineWithoutLoggerIsATimeout) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started());
    start_pty_logger(100);
    // The pseudo-terminal opens, so the run gets past the port error of the test above and ends on
    // the missing answer instead.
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
    // The difference can be exact because the clock moves only during waits; with no toolbar press
    // set, nothing reports and the whole wait passes.
    EXPECT_EQ(clock().elapsed_ms() - began, kDownloadReportWaitMs);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Waiting);
    EXPECT_EQ(publics().revo_message, "while downloading Dataset");

    publics().revo_module_status = TaskStatus::Ready;
    subtask_get_realtime();
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    EXPECT_EQ(publics().revo_message, "during Realtime Read");

    // Blanks around the digits are skipped, reading stops at the first other character, and text
    // that starts with none gives 0.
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
    // Only Pass keeps the download's own message and is turned back into Ready for the next step.
    // Ready as a report equals the status before the press, so it counts as no report: the step
    // waits kDownloadReportWaitMs and ends as Waiting.
    const Case cases[] = {
        {TaskStatus::Pass, TaskStatus::Ready, "saved", 0},
        {TaskStatus::Fail, TaskStatus::Fail, "while downloading Dataset", 0},
        {TaskStatus::Waiting, TaskStatus::Waiting, "while downloading Dataset", 0},
        {TaskStatus::CommFail, TaskStatus::CommFail, "while downloading Dataset", 0},
        {TaskStatus::Ready, TaskStatus::Waiting, "while downloading Dataset",
         kDownloadReportWaitMs},
    };
    // A status added to kTaskStatuses fails here until it has a row in the table.
    ASSERT_EQ(std::size(cases), kTaskStatuses.size());
    add_task(TaskConnection::Direct);
    for (const Case& c : cases) {
        app().hooks.press_toolbar = [&](ToolbarMember m) {
            EXPECT_EQ(m, ToolbarMember::acquire);
            publics().revo_module_status = c.report;
            publics().revo_message = "saved";
            return true;
        };
        // The case before leaves its own result, such as Fail, so each pass has to start from
        // Ready again.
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
