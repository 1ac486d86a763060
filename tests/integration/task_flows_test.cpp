// Tasks run whole as the program runs them: the download steps press the main window's toolbar,
// whose download reads the simulated logger (loopback TCP, a pseudo-terminal, behind the
// simulated modem or radio module) and saves the dataset; the runs then deliver it to the local
// SMTP and FTP servers, export it, or make its page.
#include "app/folders.h"
#include "app/publics.h"
#include "datasets/registry.h"
#include "read_only_folder.h"
#include "remote_task_fixture.h"
#include "report_fixture.h"
#include "task_flow_fixture.h"
#include "task_run_fixture.h"
#include "tasks/dataset_page.h"
#include "tasks/task_exports.h"
#include "tasks/task_recipes.h"

#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Whole task runs through the scheduler: connect, download, deliver, disconnect.
using TaskRunTest = WithToolbarPress<TaskRunFixture>;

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

// Whole download-and-export runs: the monthly files (with last month's in the first week), the
// CSV and the fixed-width text, and an export that cannot be written.
class MonthlyExportTest : public TaskFlowTest {
  protected:
    MonthlyExportTest() : TaskFlowTest(QDateTime(QDate(2024, 3, 3), QTime(9, 30))) {}
    QString program_file(const QString& name) { return publics().folder_exe + name; }
    QByteArrayList lines(const QString& path) {
        QByteArray text = file_bytes(path);
        text.replace("\r\n", "\n");
        text.replace('\r', '\n');
        QByteArrayList out = text.split('\n');
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    qint64 export_task(const QByteArray& kind, const QByteArray& dataset) {
        start_pty_logger(20);
        const qint64 row = add_task(TaskConnection::Direct, kind);
        set_task(row, "dataset", dataset);
        return row;
    }
};

TEST_F(MonthlyExportTest, ThirdOfMarchAlsoWritesFebruary) {
    export_task("Download Dataset and Export Monthly Files", "report");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"});
    const QByteArrayList march = lines(program_file("report_Mar_2024.csv"));
    const QByteArrayList february = lines(program_file("report_Feb_2024.csv"));
    ASSERT_EQ(march.size(), 21) << "the heading and the 20 samples of March";
    ASSERT_EQ(february.size(), 1) << "a month without samples gives the heading alone";
    EXPECT_EQ(february[0], march[0]);
    EXPECT_TRUE(march[0].startsWith("Sample,DateTime,")) << march[0].data();
    for (const QByteArray& name : march[0].split(','))
        EXPECT_LE(name.size(), 10) << name.data();
}

TEST_F(MonthlyExportTest, CsvAndFixedWidthText) {
    export_task("Download Dataset and Export in CSV Format", "");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"});
    const QString saved = tables().field("master", "filename").toByteArray().trimmed();
    EXPECT_EQ(lines(program_file(saved + ".csv")).size(), 21);

    const qint64 row =
        add_task(TaskConnection::Direct, "Download Dataset and Export in Leading Zero TXT Format");
    set_task(row, "dataset", QByteArray("zero padded"));
    ASSERT_TRUE(revo_do_task());
    EXPECT_EQ(comments().last(), "Pass");
    const QByteArrayList text = lines(program_file("zero padded.txt"));
    ASSERT_EQ(text.size(), 21);
    EXPECT_TRUE(text[1].startsWith("000001,")) << text[1].data();
}

TEST_F(MonthlyExportTest, TheExcelStepWritesAnExcel2003WorkbookUnderTheTasksName) {
    export_task("Download Dataset and Export in CSV Format", "");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"});
    // The step as the radio recipe runs it, on the dataset just saved.
    const QString name = publics().folder_export + "weekly";
    const qint64 row =
        add_task(TaskConnection::Direct, "Download Dataset and Export in Excel Format");
    set_task(row, "dataset", name.toLatin1());
    publics().revo_module_status = TaskStatus::Ready;
    subtask_make_Full_Xls();
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Ready);
    const QByteArray book = file_bytes(name + ".xls");
    EXPECT_TRUE(book.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));       // a compound file
    EXPECT_TRUE(book.contains(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16))); // its BIFF8 stream
    EXPECT_FALSE(QFile::exists(name + ".xlsx"));
}

TEST_F(MonthlyExportTest, AProgramFolderThatTakesNoNewFilesHasTheExportsWrittenInTheExportFolder) {
    const ReadOnlyFolder locked(publics().folder_exe);
    restart_over(copy_of_disk()); // the program starts over a folder that was locked before
    export_task("Download Dataset and Export in CSV Format", "report.csv");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"}) << comments().value(0).constData();
    EXPECT_EQ(lines(publics().folder_export + "report.csv").size(), 21);

    const qint64 row =
        add_task(TaskConnection::Direct, "Download Dataset and Export in Leading Zero TXT Format");
    set_task(row, "dataset", QByteArray("zero padded"));
    ASSERT_TRUE(revo_do_task());
    EXPECT_EQ(comments().last(), "Pass");
    EXPECT_EQ(lines(publics().folder_export + "zero padded.txt").size(), 21);
    EXPECT_FALSE(QFile::exists(program_file("report.csv")));
}

TEST_F(MonthlyExportTest, AnExportThatCannotBeWrittenFails) {
    export_task("Download Dataset and Export in CSV Format", "/nonexistent-folder/out.csv");
    revo_engine();
    ASSERT_EQ(comments().size(), 1);
    EXPECT_TRUE(comments()[0].startsWith("Fail Export Failed - ")) << comments()[0].data();
}

// The dataset page of a download: its golden file at a fixed clock that `tidy` passes, and the
// runs that upload it to the local FTP server.
class DatasetPageTest : public WithToolbarPress<ReportTest> {
  protected:
    // Downloads the simulated logger's samples 1..last through a task, which leaves the saved
    // copy the active record and its samples in `active`.
    void download(qint64 last) {
        start_pty_logger(last);
        add_task(TaskConnection::Direct, "Download Dataset");
        ASSERT_TRUE(revo_do_task());
        ASSERT_EQ(comments().last(), "Pass");
        make_newest_record_active();
    }
};

TEST_F(DatasetPageTest, PageGoldenAndItsPeriod) {
    download(12);
    DatasetPageInput input;
    input.now = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    input.freq = 2;
    input.frequnits = 2;
    const std::optional<QByteArray> page = dataset_page(input);
    ASSERT_TRUE(page);
    compare_golden("dataset.html", *page);
    EXPECT_TRUE(page->contains(">12 Samples</font>"));
    EXPECT_TRUE(page->contains("updated every 2 Hours<br>"));
    const auto [code, report] = tidy(*page);
    EXPECT_GE(code, 0) << report.toStdString();
    EXPECT_LT(code, 2) << report.toStdString();

    // The samples run from 1 March 10:01 every 10 minutes. At 2 March 10:21 the last 24 hours
    // leave out sample 3, which lies on the boundary, and the ones before it.
    input.period_code = 24;
    input.now = QDateTime(QDate(2024, 3, 2), QTime(10, 21), Qt::UTC);
    EXPECT_TRUE(dataset_page(input)->contains(">9 Samples</font>"));
    input.period_code = 240;
    EXPECT_TRUE(dataset_page(input)->contains(">12 Samples</font>"));
    input.now = QDateTime(QDate(2024, 3, 5), QTime(10, 21), Qt::UTC);
    EXPECT_TRUE(dataset_page(input)->contains(">0 Samples</font>"));
    EXPECT_EQ(tables().table("active")->count(), 12) << "the dataset keeps all its samples";
}

TEST_F(DatasetPageTest, WholeDatasetPageUploadedByFtp) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started()) << ftp.error().toStdString();
    start_pty_logger(30);
    const qint64 row =
        add_task(TaskConnection::Direct, "Download Dataset and FTP HTML Page to Web");
    set_task(row, "ftpto", ftp.address());
    set_task(row, "ftpuser", QByteArray("logger"));
    set_task(row, "ftpfile", QByteArray("dataset.html"));
    tables().go("task", row);
    ASSERT_TRUE(store_ftp_password("s3cret"));
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass FTP OK"});
    const QByteArray sent = file_bytes(ftp.root() + "/dataset.html");
    EXPECT_TRUE(sent.contains(">30 Samples</font>")) << sent.left(800).data();
    EXPECT_FALSE(publics().sys_connected);
}

TEST_F(DatasetPageTest, XmlFormatUploadsNoStalePage) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started());
    start_pty_logger(10);
    const qint64 row = add_task(TaskConnection::Direct, "Update Dataset and FTP Last Period");
    set_task(row, "ftpto", ftp.address());
    set_task(row, "ftpuser", QByteArray("logger"));
    set_task(row, "ftpfile", QByteArray("dataset.html"));
    set_task(row, "dataperiod", QByteArray("Last 7 Days"));
    set_task(row, "xformat", QByteArray("XML"));
    tables().go("task", row);
    ASSERT_TRUE(store_ftp_password("s3cret"));
    QFile stale(QDir::current().absoluteFilePath("dataset.html"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old page");
    stale.close();
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail No page is made in the format XML"});
    EXPECT_FALSE(QFileInfo::exists(ftp.root() + "/dataset.html"));

    set_task(row, "xformat", QByteArray("HTML"));
    set_task(row, "dataperiod", QByteArray(""));
    tables().go("task", row);
    ASSERT_TRUE(revo_do_task());
    EXPECT_EQ(comments().last(), "Fail Error in Task Setup, no Data Period chosen");
}

// Recipes of the catalogue that download: the audio playlist and the page copied to the task's
// file.
using RecipeRunTest = TaskFlowTest;

TEST_F(RecipeRunTest, AudioReadoutWritesThePlaylist) {
    start_pty_logger(10);
    add_task(TaskConnection::Direct, "Download Dataset and Create Audio Readout File");
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"});
    const QByteArray list = file_bytes(publics().folder_exe + kAudioPlaylistFile);
    EXPECT_TRUE(list.contains("<REF HREF=\"Thirteen.wav\" />")) << list.data();
    EXPECT_TRUE(list.contains("<REF HREF=\"Hundred.wav\" />"));
}

TEST_F(RecipeRunTest, PageCopiedToTheTasksFile) {
    start_pty_logger(15);
    QTemporaryDir target;
    const qint64 row =
        add_task(TaskConnection::Direct, "Download Dataset and Copy HTML Page to File");
    set_task(row, "dataset", QByteArray((target.path() + "/site/latest.html").toUtf8()));
    QDir().mkpath(target.path() + "/site");
    QFile old(target.path() + "/site/latest.html");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("yesterday");
    old.close();
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass"});
    const QByteArray page = file_bytes(target.path() + "/site/latest.html");
    EXPECT_TRUE(page.contains(">15 Samples</font>")) << "the old file is replaced";
    // The newest registry record, the download's saved copy, is the active dataset now.
    std::optional<Registry> reg = registry();
    reg->master.go_bottom();
    EXPECT_EQ(active_recno(reg->master), reg->master.recno());
}

// Modem and radio tasks that download behind the simulated modem and radio module.
using RemoteStepsTest = WithToolbarPress<RemoteTaskTest>;

TEST_F(RemoteStepsTest, ModemTaskDialsDownloadsAndHangsUp) {
    sim::SimModem& modem = add_modem();
    remote_task(TaskConnection::Modem, "5551234");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Pass"});
    EXPECT_EQ(modem.dialled(), "5551234,");
    EXPECT_EQ(modem.hang_ups(), 1);
    EXPECT_FALSE(publics().comm_mode_modem);
    EXPECT_FALSE(modem.online());
    EXPECT_EQ(tables().reccount("master"), 2) << "the connected logger and its saved copy";
}

TEST_F(RemoteStepsTest, FailedDownloadStillHangsTheModemUp) {
    sim::SimModem& modem = add_modem();
    logger.set_config_image(Type60Logger::image(0)); // nothing logged: nothing to save
    remote_task(TaskConnection::Modem, "5551234");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail while downloading Dataset"});
    EXPECT_EQ(modem.hang_ups(), 1);
    EXPECT_FALSE(publics().comm_mode_modem);
}

TEST_F(RemoteStepsTest, RadioTaskReachesItsModuleAddress) {
    sim::SimRadio& radio = add_radio();
    remote_task(TaskConnection::Radio, "12", 3);
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Pass"});
    EXPECT_EQ(radio.address(), 12);
    EXPECT_EQ(radio.channel(), 3);
    EXPECT_FALSE(publics().comm_mode_radio);
    EXPECT_FALSE(publics().sys_connected);
}

} // namespace
} // namespace zelk::test
