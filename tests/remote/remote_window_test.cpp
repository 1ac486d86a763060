// The windows of remote communications, offscreen: the modem window driven as a task step
// drives it and told of a lost carrier by the real-time display's link, the phone book's list,
// editor and picker, the radio window's node modes, the set-up window's rows and the
// programmer's grid, and the names they are opened by.
#include "app/openers.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "datasets/logger_download.h"
#include "remote/modem_setup_window.h"
#include "remote/modem_window.h"
#include "remote/phone_book.h"
#include "remote/phonebook_window.h"
#include "remote/port_choice_widget.h"
#include "remote/radio_programmer_window.h"
#include "remote/radio_window.h"
#include "remote/remote_openers_ui.h"
#include "remote_fixture.h"
#include "test_helpers.h"
#include "views/realtime_display.h"
#include "window_checks.h"
#include "window_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>

namespace zelk::test {
namespace {

// Each test drives real windows through their openers and widgets, then checks the window together
// with what it shares with the rest: the publics, the phone book, the port and the simulated
// modem. The openers and the scripted dialogs are put in place before a test body runs, so a test
// can open windows by name and answer their questions through dialogs.answers.
class RemoteWindowTest : public RemoteTest {
  protected:
    RemoteWindowTest() {
        register_remote_openers(openers());
        app().set_dialogs(&dialogs);
    }
    // The destructor body runs before dialogs and the base fixture are destroyed, so windows left
    // open, for instance after a failed ASSERT, close while the application still has its dialogs.
    ~RemoteWindowTest() override { close_all_windows(); }
    ScriptedDialogs dialogs;
};

TEST_F(RemoteWindowTest, EveryNameOpensItsWindow) {
    // The phone book names and modem_connection_lost are checked for registration here and not
    // run; the second loop opens the names that give a window without arguments.
    for (const char* name :
         {"phonebook", "phonebook7", "phonebookedit", "zelk_modem", "modem_connection_lost",
          "zelk_radio_control", "radioprg", "wavecomsetup", "zelk_remote_modem_setup"})
        EXPECT_TRUE(openers().has(name)) << name;
    for (const char* name : {"zelk_modem", "zelk_radio_control", "radioprg", "wavecomsetup",
                             "zelk_remote_modem_setup"}) {
        // The opener's result arrives as a QObject pointer in a QVariant. The cast gives null for
        // anything that is not a widget, and the ASSERT stops the test before w is used.
        auto* w = qobject_cast<QWidget*>(openers().run(name).value<QObject*>());
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
        EXPECT_TRUE(openers().is_open(name)) << name;
        EXPECT_TRUE(unlabelled(w).isEmpty()) << name << unlabelled(w).join(", ").toStdString();
        openers().close(name);
        settle();
    }
}

TEST_F(RemoteWindowTest, TheModemWindowDialsHangsUpAndHearsOfALostCarrier) {
    sim::SimModem& modem = add_modem();
    // The option is set before the window opens, because the number box is expected to hold it
    // straight after opening.
    set_option("modemphnum", QByteArray("5551234"));
    ModemWindow* w = open_zelk_modem();
    EXPECT_EQ(w->windowTitle(), "Modem Control");
    EXPECT_EQ(w->text1()->text(), "5551234");
    EXPECT_TRUE(w->commportoptiongroup()->option(int(kModemPort))->isChecked());
    EXPECT_FALSE(w->disconnect_button()->isEnabled());

    // A task step fills the number and presses Connect.
    w->text1()->setText("1234");
    // Waiting is set first, so the Pass checked below has to come from this press.
    publics().revo_module_status = TaskStatus::Waiting;
    ASSERT_TRUE(w->press_connect());
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Pass);
    // The typed 1234 is dialled, not the stored 5551234, and the dialled string ends in a comma
    // that the box does not hold.
    EXPECT_EQ(modem.dialled(), "1234,");
    EXPECT_FALSE(w->connect_button()->isEnabled());
    EXPECT_TRUE(w->disconnect_button()->isEnabled());
    EXPECT_EQ(w->status()->currentMessage(), "Connection Established... CONNECT 19200");

    // The real-time display's link reads the carrier through the port's modem lines.
    const RealtimeLink link = default_realtime_link();
    EXPECT_FALSE(link.carrier_lost());
    modem.drop_carrier();
    EXPECT_TRUE(link.carrier_lost());
    // The real-time test window's variant leaves the status text as it is.
    openers().run("modem_connection_lost", {false});
    // The buttons change even though the text is left alone. This variant runs before the link's
    // call: in the other order the message would already be replaced, and the two could not be
    // told apart.
    EXPECT_TRUE(w->connect_button()->isEnabled());
    EXPECT_FALSE(w->disconnect_button()->isEnabled());
    EXPECT_EQ(w->status()->currentMessage(), "Connection Established... CONNECT 19200");
    // The window is already in its lost state here, so this call also shows that a second report
    // keeps the buttons as they are while it replaces the message.
    link.modem_connection_lost();
    EXPECT_TRUE(w->connect_button()->isEnabled());
    EXPECT_FALSE(w->disconnect_button()->isEnabled());
    EXPECT_EQ(w->status()->currentMessage(), "Remote Modem Connection Lost");

    w->close();
    settle();
    EXPECT_FALSE(find_zelk_modem());
    // Closing the window ends modem mode as well, and the communications go back to the direct
    // port.
    EXPECT_FALSE(publics().comm_mode_modem);
    EXPECT_EQ(comm().port(), kDirectPort);
}

// A call lost inside a download reaches the modem window as the real-time display's does: the
// logger is no longer connected, and the window offers the dial again, which reaches it.
TEST_F(RemoteWindowTest, ACallLostInADownloadOffersTheModemWindowsDialAgain) {
    sim::SimModem& modem = add_modem();
    set_option("modemphnum", QByteArray("5551234"));
    ModemWindow* w = open_zelk_modem();
    ASSERT_TRUE(w->press_connect());
    ConnectionMade();
    ASSERT_TRUE(publics().sys_connected) << publics().errormessage.data();
    ASSERT_FALSE(w->connect_button()->isEnabled());

    // The loss is armed after ConnectionMade, so that it falls within the download and not in the
    // making of the connection.
    modem.drop_carrier_after(2000); // the configuration and a block, then the call goes
    const DownloadOutcome outcome = download_logger();
    EXPECT_EQ(outcome.lost, "Connection lost: NO CARRIER");
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_TRUE(w->connect_button()->isEnabled());
    EXPECT_FALSE(w->disconnect_button()->isEnabled());
    EXPECT_EQ(w->status()->currentMessage(), "Remote Modem Connection Lost");

    ASSERT_TRUE(w->press_connect());
    EXPECT_EQ(w->status()->currentMessage(), "Connection Established... CONNECT 19200");
    ConnectionMade();
    ASSERT_TRUE(publics().sys_connected) << publics().errormessage.data();
    EXPECT_TRUE(download_logger(DownloadRequest::update()).complete());
    // The exact count shows that the interrupted download and the update together leave no row
    // missing or stored twice.
    EXPECT_EQ(s().active_rows().sample.size(), 700u);
}

TEST_F(RemoteWindowTest, ThePhoneBookListHandsBackTheChosenNumber) {
    // The entries are made in reverse order of name, so Alpha Creek in row 0 shows that the list
    // sorts by name and not by record.
    const qint64 far = phonebook_new();
    phonebook_set(far, PhoneField::Name, "Zeta Bore");
    phonebook_set(far, PhoneField::Number, "  555 ");
    const qint64 near = phonebook_new();
    phonebook_set(near, PhoneField::Name, "Alpha Creek");
    phonebook_set(near, PhoneField::Number, "111");
    {
        PhonebookList menu("MENU");
        EXPECT_TRUE(menu.connect_button()->isHidden());
        EXPECT_EQ(menu.cancel_button()->text(), "OK");
        EXPECT_EQ(menu.list()->item(0, 0)->text(), "Alpha Creek");
        // The number was stored as "  555 "; the list shows it without its blanks and hands it
        // back that way.
        EXPECT_EQ(menu.list()->item(1, 1)->text(), "555");
        menu.cancel_button()->click();
        // In the MENU form this button reads OK, yet it still reports a cancel, as no number is
        // chosen there.
        EXPECT_EQ(ret_phonenumber(), kPhoneCancel);
    }
    {
        PhonebookList modem("MODEM");
        EXPECT_FALSE(modem.connect_button()->isHidden());
        modem.list()->setCurrentCell(1, 0);
        modem.connect_button()->click();
        EXPECT_EQ(ret_phonenumber(), "555");
    }
    {
        PhonebookList closed("MODEM");
        closed.reject(); // the title bar's close
        // The block before left 555 as the returned number, so closing has to overwrite it;
        // otherwise the caller would take the old choice for a new one.
        EXPECT_EQ(ret_phonenumber(), kPhoneCancel);
    }
}

TEST_F(RemoteWindowTest, TheEditorStoresWhatIsTypedAndDeletesOnYes) {
    PhonebookList list("MENU");
    list.new_button()->click();
    auto* editor = list.findChild<PhonebookEdit*>();
    ASSERT_NE(editor, nullptr);
    const qint64 recno = editor->recno();
    editor->name_box()->setText("North");
    // QLineEdit emits textEdited for a user's typing but not for setText, so the signal is sent by
    // hand to stand for the keystrokes.
    emit editor->name_box()->textEdited("North");
    editor->preset_v32()->click();
    EXPECT_EQ(phonebook_entry(recno)->b4_atdt, kPresetV32);
    // A carriage return is stored as one character and shown as <CR>. The preset ends in one and
    // the button below adds another, hence the two in the stored string.
    EXPECT_EQ(editor->before_box()->text(), "AT+ms=V32b,0<CR>");
    editor->before_cr()->click();
    EXPECT_EQ(phonebook_entry(recno)->b4_atdt, "AT+ms=V32b,0\r\r");
    EXPECT_EQ(phonebook_entry(recno)->name, "North");

    dialogs.answers = {Answer::No};
    editor->delete_button()->click();
    settle();
    EXPECT_TRUE(phonebook_entry(recno));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, kDeleteTitle);
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Question);

    // Answering No keeps the record but still closes the editor, so the list must open a new one
    // for the same record.
    ASSERT_EQ(list.findChild<PhonebookEdit*>(), nullptr);
    list.edit_button()->click();
    auto* again = list.findChild<PhonebookEdit*>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->recno(), recno);
    dialogs.answers = {Answer::Yes};
    again->delete_button()->click();
    settle();
    EXPECT_FALSE(phonebook_entry(recno));
    EXPECT_EQ(list.list()->rowCount(), 0);
}

TEST_F(RemoteWindowTest, ThePickerReturnsTheNumberAsStored) {
    {
        Phonebook7 empty;
        empty.select_button()->click();
        // With no entry to select, the result is a field of blanks at full width, unlike the empty
        // result that Exit gives.
        EXPECT_EQ(empty.result_number(), QByteArray(kPhoneNumberWidth, ' '));
    }
    const qint64 r = phonebook_new();
    phonebook_set(r, PhoneField::Name, "B");
    phonebook_set(r, PhoneField::Number, " 42 ");
    const qint64 first = phonebook_new();
    phonebook_set(first, PhoneField::Name, "A");
    phonebook_set(first, PhoneField::Number, "7");
    Phonebook7 picker;
    EXPECT_EQ(picker.choice()->currentIndex(), 0);
    picker.choice()->setCurrentIndex(1);
    picker.select_button()->click();
    // The picker keeps the leading blank that the phone book list trims: " 42" and 17 blanks make
    // 20 characters. Index 1 is entry B, since the choices are sorted by name.
    EXPECT_EQ(picker.result_number(), " 42" + QByteArray(17, ' '));
    Phonebook7 left;
    left.exit_button()->click();
    EXPECT_EQ(left.result_number(), "");
}

TEST_F(RemoteWindowTest, TheRadioWindowShowsAddressAndChannelForMultiNode) {
    RadioWindow* w = open_zelk_radio_control();
    EXPECT_EQ(w->windowTitle(), "Radio  Control");
    // isHidden reads the widget's own hidden state, so the check does not depend on the window
    // being visible on a screen.
    EXPECT_TRUE(w->spinner1()->isHidden());
    w->multi_node()->click();
    EXPECT_FALSE(w->spinner1()->isHidden());
    EXPECT_FALSE(w->spinner2()->isHidden());
    EXPECT_EQ(w->control().mode(), NodeMode::Multi);
    EXPECT_EQ(w->spinner2()->maximum(), 7);
    // The flag is set by hand because no radio connection is made in this test; command1 must then
    // clear it as well as close the window.
    publics().comm_mode_radio = true;
    w->command1()->click();
    settle();
    EXPECT_FALSE(publics().comm_mode_radio);
    EXPECT_FALSE(find_zelk_radio_control());
}

TEST_F(RemoteWindowTest, TheSetUpWindowShowsTheRowsOfTheKind) {
    RemoteModemSetupWindow* w = open_zelk_remote_modem_setup();
    EXPECT_TRUE(w->row_box(9)->isHidden());
    EXPECT_TRUE(w->reset_button()->isHidden());
    EXPECT_EQ(w->row_label(2)->text(), "Auto Answer after 1 ring");
    w->kind_option(ModemKind::Wavecom)->click();
    EXPECT_FALSE(w->row_box(10)->isHidden());
    EXPECT_FALSE(w->reset_button()->isHidden());
    EXPECT_EQ(w->row_box(3)->text(), "AT+IPR=19200");
    w->kind_option(ModemKind::Hayes)->click();
    // Row 2 is captioned anew for the kind chosen, and row 10, which Wavecom had shown, is hidden
    // again.
    EXPECT_EQ(w->row_label(2)->text(), "Auto answer on 1 ring");
    EXPECT_TRUE(w->row_box(10)->isHidden());
}

TEST_F(RemoteWindowTest, TheProgrammerGridRefusesAValueAbove255) {
    RadioProgrammerWindow* w = open_radioprg();
    ASSERT_EQ(w->grid()->rowCount(), kRadioSetupRows);
    EXPECT_EQ(w->grid()->item(1, 0)->text(), "Radio Module Address");
    // Setting the item's text raises the grid's change signal, just as an edit in the cell does.
    // The refused 300 leaves 0 in both the cell and the memory map, and a message is shown.
    w->grid()->item(1, 1)->setText("300");
    EXPECT_EQ(w->grid()->item(1, 1)->text(), "0");
    EXPECT_EQ(radiomemmap_rows()[1].value, 0);
    ASSERT_FALSE(display().boxes.empty());
    EXPECT_EQ(display().boxes.back().title, "Radio Setup");
    // 255 is the upper bound and is itself accepted, so this pins the limit from the other side.
    w->grid()->item(1, 1)->setText("255");
    EXPECT_EQ(radiomemmap_rows()[1].value, 255);
}

} // namespace
} // namespace zelk::test
