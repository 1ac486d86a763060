// The real-time reports: the report e-mail, the text message, the HDML deck and the alarm
// report, from a registry record the test sets up, and whole runs of the real-time kinds
// against the simulated logger and the local SMTP server.
#include "app/publics.h"
#include "logger_model/no_data.h"
#include "report_fixture.h"
#include "tasks/connection_steps.h"
#include "tasks/delivery_steps.h"
#include "tasks/realtime_reports.h"
#include "tasks/task_texts.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using ReportTextTest = ReportTest;

// A value is rounded to the channel's decimals, so 21.456 with one decimal reads 21.5. Probe 62
// ignores the decimals and reads ON only above one half: 0.5 is still OFF and 0.51 is ON. The
// short form keeps the "=" for a measured value but drops it for an on/off input.
TEST_F(ReportTextTest, ChannelLines) {
    struct Case {
        qint64 probe;
        double value;
        int dp;
        QByteArray long_line, short_line;
    };
    const Case cases[] = {
        {1, 21.456, 1, "Air Temp = 21.5C", "AT = 21.5C"},
        {1, -0.04, 1, "Air Temp = 0.0C", "AT = 0.0C"}, // rounded as every view rounds: no "-0"
        {1, kNoData, 1, "Air Temp No Data", "AT No Data"},
        {62, 0.5, 0, "Air Temp = OFF", "AT OFF"},
        {62, 0.51, 0, "Air Temp = ON", "AT ON"},
        {62, kNoData, 0, "Air Temp = OFF", "AT OFF"}, // an on/off input never reads "No Data"
    };
    for (const Case& c : cases) {
        // The names and the unit end in a blank on purpose. The expected lines have no blank
        // before "No Data" beyond the single separator and none after the "C", so the line maker
        // has to trim both.
        const RealtimeChannel ch{3, c.probe, "Air Temp ", "AT", "C ", c.dp, c.value};
        EXPECT_EQ(realtime_channel_line(ch, true), c.long_line);
        EXPECT_EQ(realtime_channel_line(ch, false), c.short_line);
    }
}

// The expected texts fix how almstatus is read. Bit 7 puts alarm1name in front as triggered, bit 6
// does so with alarm2name, and the low bits number the conditions from 1. For example, 0x85 is
// bits 7, 2 and 0, hence "High Triggered, Condition 1 3 Active ".
TEST_F(ReportTextTest, AlarmTexts) {
    RegistryRecord r = logger_record();
    r.set("alarm1name", "High");
    r.set("alarm2name", "Low");
    struct Case {
        qint64 logtype, almstatus;
        QByteArray text;
        bool active;
    };
    // Type 50 shows that the logger type is decided before the bits: even 0xFF gives only the text
    // about the missing capability. With 0x40 no condition bit is set, so "Condition" is followed
    // by no number.
    const Case cases[] = {
        {51, 0, "No Alarm Conditions", false},
        {50, 0xFF, "This Logger does not have Alarm Capability", false},
        {60, 0x85, "High Triggered, Condition 1 3 Active ", true},
        {60, 0x40, "Low Triggered, Condition Active ", true},
        {60, 0x21, "Condition 1 6 Active ", false},
    };
    for (const Case& c : cases) {
        r.set("logtype", c.logtype);
        r.set("almstatus", c.almstatus);
        EXPECT_EQ(alarm_status_text(r), c.text) << c.almstatus;
        // The decision is made from the finished text alone, so its wording matters. 0x21 contains
        // "Active" but no "Triggered" and must count as not active, while both texts with a
        // triggered output count as active.
        EXPECT_EQ(alarm_text_is_active(alarm_status_text(r)), c.active);
    }
    // The record still holds 0x21 from the last case, which would give a text, so the empty result
    // can only come from the Fail status.
    publics().revo_module_status = TaskStatus::Fail;
    EXPECT_EQ(subtask_check_alarms(), "") << "an earlier failure gives no alarm text";
}

TEST_F(ReportTextTest, RemoteChannelsOnlyInTheReportMail) {
    // The user text holds each character that the deck must escape. The mail shows it raw, so one
    // record checks both treatments.
    RegistryRecord r = logger_record("Shed <7> & \"yard\"");
    r.set("hasremote", true);
    set_channel(r, {1, 1, "Air Temp", "AT", "C", 1, 21.456});
    set_channel(r, {2, 62, "Door", "DR", "", 0, 1});
    // Channel 17 lies above 15, where set_channel stores no short name. It is in the report mail
    // because hasremote is set, and the other three reports leave it out despite that flag.
    set_channel(r, {17, 1, "Remote Temp", "", "C", 2, 4.5});

    const ReportMail mail = realtime_report_mail(r);
    EXPECT_EQ(mail.subject, "Realtime Data " + task_logger_type_text(60) + " 0001234");
    // The report mail separates its lines with a bare CR, unlike the alarm mail below, which uses
    // CR LF.
    const QByteArrayList lines = mail.body.split('\r');
    // The twelve lines are six of heading, three of channels and three of closing text. This stops
    // the test before the indexes below could run past the end of the list.
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], "Realtime read from " + task_logger_type_text(60) + " ");
    EXPECT_EQ(lines[1], "Serial No 0001234 Trip 3");
    EXPECT_EQ(lines[2], "At " + task_now_text());
    EXPECT_EQ(lines[3], "Shed <7> & \"yard\"");
    EXPECT_EQ(lines[4], "");
    EXPECT_TRUE(lines[5].startsWith("Logger Status: ")) << lines[5].data();
    EXPECT_TRUE(lines[5].endsWith(" with 480 Samples"));
    // Each channel is printed with its own decimals: 4.5 with two gives 4.50, and 21.456 with one
    // gives 21.5.
    EXPECT_EQ(lines.mid(6, 3),
              (QByteArrayList{"Air Temp = 21.5C", "Door = ON", "Remote Temp = 4.50C"}));
    EXPECT_EQ(lines.mid(9), (QByteArrayList{"", "This email was automatically generated",
                                            "by the ZiziZez Task Wizard"}));

    const ReportMail text = realtime_text_message(r);
    EXPECT_EQ(text.body, "From 0001234\r@ " + task_now_text() + "\rAT = 21.5C\rDR ON\r");

    // The alarm text is handed in by the caller and printed between blank lines; it is not worked
    // out again from the record.
    const ReportMail alarm = alarm_report_mail(r, "No Alarm Conditions");
    EXPECT_TRUE(alarm.body.contains(
        "\r\nNo Alarm Conditions\r\n\r\nAir Temp = 21.5C\r\nDoor = ON\r\n\r\n\r\n"
        "This email was automatically generated"));
    EXPECT_FALSE(alarm.body.contains("Remote Temp"));

    const QByteArray deck = realtime_hdml(r);
    // Splitting at LF leaves the CR on the first line, and the last line shows that nothing
    // follows the closing tag.
    const QByteArrayList card = deck.split('\n');
    EXPECT_EQ(card.first(), "<HDML VERSION=3.0>\r");
    EXPECT_EQ(card.last(), "</HDML>");
    EXPECT_TRUE(deck.contains("<BR>Shed &lt;7&gt; &amp; &quot;yard&quot;\r\n"))
        << "logger texts are escaped in the deck";
    // A channel line brings its own CR, as in the text message above, and the deck then adds CR
    // LF. That is why these lines end in CR CR LF while the others end in CR LF.
    EXPECT_TRUE(deck.contains(
        "<ACTION TYPE=ACCEPT LABEL=Realtime TASK=GO DEST=#realtime>\r\n<BR>AT = 21.5C\r\r\n"
        "<BR>DR ON\r\r\n<BR>by Zelk Task Wizard\r\n</DISPLAY>\r\n</HDML>"));
    EXPECT_FALSE(deck.contains("Remote"));
}

// The record gets no channels, so the link to the data card must be followed at once by the
// signature line, with no channel line between.
TEST_F(ReportTextTest, NoProbeGivesAnEmptyDataCard) {
    const RegistryRecord r = logger_record();
    publics().revo_module_status = TaskStatus::Ready;
    const QString here = QDir::currentPath();
    QTemporaryDir out;
    // The step writes realtime.hdml to the current directory, so the test moves into a temporary
    // one. Nothing may return before the move back, or later tests would run in a directory that
    // is deleted when this test ends.
    QDir::setCurrent(out.path());
    subtask_realtime_to_hdml();
    const QByteArray deck = file_bytes(out.path() + "/realtime.hdml");
    QDir::setCurrent(here);
    EXPECT_TRUE(deck.contains("DEST=#realtime>\r\n<BR>by Zelk Task Wizard\r\n</DISPLAY>"))
        << deck.data();
}

class RealtimeRunTest : public ReportTest {
  protected:
    RealtimeRunTest() {
        // The real-time e-mail over TCP/IP, from the same steps as the catalogue's kinds.
        register_recipe("test_tcp", [] {
            // The mail setup is checked before the connection is opened, so a task that cannot
            // send its mail leaves without touching the logger.
            if (!subtask_check_smtp()) return;
            open_task_tcp_control();
            subtask_connect_to_tcp();
            subtask_get_realtime();
            subtask_email_realtime();
            subtask_disconnect_from_tcp();
        });
    }
    // Shared by the direct line and TCP runs, as both must give the same report whatever the
    // connection.
    void expect_report(const ReceivedMail& mail) {
        const QString body = mail.info["body"].toString();
        EXPECT_TRUE(mail.info["subject"].toString().startsWith("Realtime Data "))
            << body.toStdString();
        EXPECT_TRUE(body.contains("Serial No 0001234 Trip 1"));
        // One line per channel with a probe: the sim logger's channels 1 and 2.
        static const QRegularExpression kLine(
            "^Air Temp = -?[0-9.]+C\\r?$|^Channel = -?[0-9.]+C\\r?$",
            QRegularExpression::MultilineOption);
        // The optional CR in the pattern is needed because the end-of-line match stops before LF
        // only. A channel reading "No Data" would not match, so a count of 2 also shows that both
        // channels gave numbers.
        EXPECT_EQ(body.count(kLine), 2) << QJsonDocument(mail.info).toJson().toStdString();
        EXPECT_TRUE(body.contains("This email was automatically generated"));
    }
};

TEST_F(RealtimeRunTest, ReadRealtimeAndEmailOverTheDirectLine) {
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    set_option("smtpserve", smtp.address());
    start_pty_logger(40);
    const qint64 row = add_task(TaskConnection::Direct, "Read Realtime and Email");
    set_task(row, "emailto", QByteArray("ops@example.com"));
    revo_engine();
    // The engine must have run the task once and logged one entry. The two assertions also guard
    // the access to the first mail below.
    ASSERT_EQ(comments(), QByteArrayList{"Pass SMTP OK"});
    ASSERT_EQ(smtp.mails().size(), 1);
    expect_report(smtp.mails()[0]);
    EXPECT_FALSE(publics().sys_connected) << "the recipe dropped the logger";
}

TEST_F(RealtimeRunTest, TextMessageCarriesTheShortNames) {
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    set_option("smtpserve", smtp.address());
    start_pty_logger(40);
    const qint64 row = add_task(TaskConnection::Direct, "Read Realtime and Text Message");
    set_task(row, "emailto", QByteArray("pager@example.com"));
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass SMTP OK"});
    ASSERT_EQ(smtp.mails().size(), 1);
    const QString body = smtp.mails()[0].info["body"].toString();
    // The text message is built with bare CRs, yet the received mail has CR LF here, so the line
    // ends are converted on the way out.
    EXPECT_TRUE(body.startsWith("From 0001234\r\n@ ")) << body.toStdString();
    // Both simulated channels have the same short name, so the count gives one line for each.
    EXPECT_EQ(body.count("Ch = "), 2) << body.toStdString();
    EXPECT_FALSE(body.contains("automatically generated"));
}

TEST_F(RealtimeRunTest, ReadRealtimeAndEmailOverTcp) {
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    set_option("smtpserve", smtp.address());
    // The port is known only once the simulated logger listens, so it is started before the task
    // row is filled.
    const quint16 port = start_tcp_logger(40);
    const qint64 row = add_task(TaskConnection::Tcp);
    set_task(row, "phonnumber", QByteArray("127.0.0.1"));
    // For a TCP task the phone number field holds the host and the node number field the port,
    // stored as a double.
    set_task(row, "nodenumber", double(port));
    set_task(row, "emailto", QByteArray("ops@example.com"));
    revo_engine();
    ASSERT_EQ(comments(), QByteArrayList{"Pass SMTP OK"});
    ASSERT_EQ(smtp.mails().size(), 1);
    expect_report(smtp.mails()[0]);
}

TEST_F(RealtimeRunTest, AlarmMailOnlyForATriggeredOutput) {
    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started());
    set_option("smtpserve", smtp.address());
    start_pty_logger(40);
    const qint64 row =
        add_task(TaskConnection::Direct, "Read Alarm Status and Email if Alarm Active");
    set_task(row, "emailto", QByteArray("ops@example.com"));

    // 0x05 sets bits 0 and 2, so conditions 1 and 3 are active but no output is triggered. The run
    // still passes.
    logger.set_realtime_body(sim::SimLogger::realtime_body(40, {100, 200}, 0x05));
    ASSERT_TRUE(revo_do_task());
    EXPECT_TRUE(smtp.mails().isEmpty()) << "conditions alone send nothing";

    // 0x81 adds bit 7, the first output's trigger, to condition 1, so the same task now sends its
    // mail.
    logger.set_realtime_body(sim::SimLogger::realtime_body(40, {100, 200}, 0x81));
    ASSERT_TRUE(revo_do_task());
    ASSERT_EQ(smtp.mails().size(), 1);
    EXPECT_TRUE(
        smtp.mails()[0].info["body"].toString().contains(" Triggered, Condition 1 Active "));
    // The run without a mail logs a plain "Pass"; "SMTP OK" is added only when one was sent.
    EXPECT_EQ(comments(), (QByteArrayList{"Pass", "Pass SMTP OK"}));
}

TEST_F(RealtimeRunTest, PagesUploadedByFtp) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.started()) << ftp.error().toStdString();
    start_pty_logger(40);
    struct Case {
        const char* kind;
        const char* remote;
        const char* holds;
    };
    const Case cases[] = {
        {"Read Realtime and FTP to Web", "live.html", "color=\"#0000FF\">Air Temp</font>"},
        {"Read Realtime, FTP to Web for Hand Held Device(.hdml)", "live.hdml",
         "<DISPLAY NAME = data>"},
    };
    for (const Case& c : cases) {
        const qint64 row = add_task(TaskConnection::Direct, c.kind);
        set_task(row, "ftpto", ftp.address());
        set_task(row, "ftpuser", QByteArray("logger"));
        set_task(row, "ftpfile", QByteArray(c.remote));
        // store_ftp_password is given no row, so the task table has to stand on this task first.
        tables().go("task", row);
        ASSERT_TRUE(store_ftp_password("s3cret"));
        ASSERT_TRUE(revo_do_task());
        // Each pass adds a task and a log entry, so only the last entry belongs to this kind.
        EXPECT_EQ(comments().last(), "Pass FTP OK") << c.kind;
        EXPECT_TRUE(file_bytes(ftp.root() + "/" + c.remote).contains(c.holds)) << c.kind;
    }
}

// The emailto field is left empty and no mail server is started: the setup error must be the only
// entry in the log.
TEST_F(RealtimeRunTest, MissingRecipientEndsBeforeConnecting) {
    start_pty_logger(40);
    add_task(TaskConnection::Direct, "Read Realtime and Email");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail Error in Task Setup, Email Address not specified"});
    EXPECT_FALSE(publics().sys_connected);
}

} // namespace
} // namespace zelk::test
