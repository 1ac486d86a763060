// Modem and radio tasks against the simulated modem and radio module on pseudo-terminals, with
// the simulated logger behind them: the connect steps read the logger and pass only when it
// answered, every run that dialled ends its call, and each failure is logged with its text
// (the modem's own word when it gave one). The runs that download are in tests/integration.
#include "app/publics.h"
#include "remote_task_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class RemoteStepsTest : public RemoteTaskTest {};

TEST_F(RemoteStepsTest, TheModemsWordReachesTheLog) {
    sim::SimModem& modem = add_modem();
    const qint64 row = remote_task(TaskConnection::Modem, "5551234");
    const std::pair<const char*, const char*> cases[] = {
        {"\r\nBUSY\r\n", "Fail No Connection...Remote Modem Engaged"},
        {"\r\nNO CARRIER\r\n", "Fail Remote Modem reports No Carrier"},
        {"\r\nNO ANSWER\r\n", "Fail Remote Modem did not Answer"},
    };
    for (const auto& [word, comment] : cases) {
        modem.set_dial_answer({{word}, 2000, 5});
        tables().go("task", row);
        ASSERT_TRUE(revo_do_task());
        EXPECT_EQ(comments().last(), comment);
        EXPECT_TRUE(modem.line_texts().last().endsWith("ATH")) << "the dial is ended";
        EXPECT_FALSE(publics().comm_mode_modem);
    }
    modem.set_dial_answer({{}, 0, 0}); // no word in 60 s: the step's own text
    tables().go("task", row);
    ASSERT_TRUE(revo_do_task());
    EXPECT_EQ(comments().last(), "Fail during connection to Remote Modem");
    EXPECT_TRUE(modem.line_texts().last().endsWith("ATH")) << "a call may still come up";
}

TEST_F(RemoteStepsTest, CallToASilentLoggerIsHungUpAndTheNextRunFindsTheModemReady) {
    // The modem keeps a call when the port's DTR drops (AT&D0), as many are set up.
    tables().append_blank("phonebook");
    tables().replace("phonebook", "number", QByteArray("5551234"));
    tables().replace("phonebook", "b4_atdt", QByteArray("AT&D0"));
    sim::SimModem& modem = add_modem(false);
    const qint64 row = remote_task(TaskConnection::Modem, "5551234");
    revo_engine();
    EXPECT_EQ(modem.escapes(), 1) << "\"+++\" between its guard times";
    EXPECT_EQ(modem.hang_ups(), 1);
    EXPECT_FALSE(modem.online());

    tables().go("task", row);
    ASSERT_TRUE(revo_do_task());
    EXPECT_EQ(comments(), QByteArrayList({"Timeout during Modem connection to Logger",
                                          "Timeout during Modem connection to Logger"}));
    EXPECT_EQ(modem.line_texts().count("ATZ"), 2) << "both resets reached the modem";
    EXPECT_EQ(modem.line_texts().count("ATDT5551234,"), 2);
    EXPECT_EQ(modem.hang_ups(), 2);
}

TEST_F(RemoteStepsTest, CallWithoutALoggerBehindIsATimeout) {
    sim::SimModem& modem = add_modem(false);
    remote_task(TaskConnection::Modem, "5551234");
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Timeout during Modem connection to Logger"});
    EXPECT_FALSE(publics().comm_mode_modem) << "the modem window closed";
    EXPECT_FALSE(modem.online()) << "its closing dropped DTR and the call";
}

TEST_F(RemoteStepsTest, RadioWithoutALoggerFailsAtItsConnectStep) {
    sim::SimRadio& radio = add_radio(false);
    remote_task(TaskConnection::Radio, "node", 1);
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail during Radio connection to Logger"});
    EXPECT_EQ(radio.address(), 0) << "a number of letters is address 0";
    EXPECT_FALSE(publics().comm_mode_radio) << "the radio window closed with the run";
}

TEST_F(RemoteStepsTest, ModemRealtimeMailGoesOutOnceTheLineIsDown) {
    sim::SimModem& modem = add_modem();
    const qint64 row = remote_task(TaskConnection::Modem, "5551234");
    set_task(row, "task", QByteArray("Read Realtime and Email"));
    set_task(row, "emailto", QByteArray("ops@example.com"));
    set_option("smtpserve", QByteArray("127.0.0.1:1")); // nobody answers there
    revo_engine();
    ASSERT_EQ(comments().size(), 1);
    EXPECT_TRUE(comments()[0].startsWith("Fail Unable to send mail")) << comments()[0].data();
    EXPECT_EQ(modem.hang_ups(), 1) << "a mail failure does not keep the line busy";
    EXPECT_FALSE(modem.online());

    SmtpPeer smtp;
    ASSERT_TRUE(smtp.started()) << smtp.error().toStdString();
    set_option("smtpserve", smtp.address());
    tables().go("task", row);
    ASSERT_TRUE(revo_do_task());
    EXPECT_EQ(comments().last(), "Pass SMTP OK");
    ASSERT_EQ(smtp.mails().size(), 1);
    EXPECT_TRUE(smtp.mails()[0].info["body"].toString().contains("Serial No 0001234"));
    EXPECT_EQ(modem.hang_ups(), 2);
}

} // namespace
} // namespace zelk::test
