// The USER-mode window's Connection page offscreen, as a user meets it on a fresh data root:
// loggers on cables behind pseudo-terminals, the USB transport current at start. The cable
// kinds connect from the port shown and from every port chosen, each connection kind keeps
// its own port, a port moved ends the connection made before, the phone book follows its
// editor at once, and Logger Control stays shut.
#include "app/openers.h"
#include "app/options_model.h"
#include "app/toolbar_state.h"
#include "datasets/connection.h"
#include "datasets/dataset_hooks.h"
#include "remote/phone_book.h"
#include "remote/phone_entry_widget.h"
#include "user_cable_fixture.h"
#include "usermode/user_connection_widget.h"
#include "usermode/user_data_page_widget.h"
#include "usermode/user_phonebook_window.h"
#include "usermode/user_window.h"
#include "usermode/usermode_openers_ui.h"
#include "window_helpers.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

namespace zelk::test {
namespace {

constexpr int kDataTab = 0, kConnectionTab = 1;

class UserConnectionWindowTest : public UserCableTest {
  protected:
    void SetUp() override {
        register_usermode_openers(openers());
        dataset_hooks().user_status = [] { usermode_status(); };
        app().hooks.press_toolbar = [this](ToolbarMember m) {
            pressed_.push_back(m);
            return true;
        };
        use_transport(TransportKind::Usb);
    }
    void TearDown() override {
        if (ZelkUser* w = find_zelk_user()) w->change_to_technical();
        close_all_windows();
    }
    App& app() { return s().app(); }
    // The window open on its Connection page.
    UserConnectionPage* connection_page() {
        ZelkUser* w = open_zelk_user();
        w->pages()->setCurrentIndex(kConnectionTab);
        QApplication::processEvents();
        return w->connection_page();
    }
    static QPushButton* phone_editor_button(const char* caption) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "user_phonebook_edit")
                for (QPushButton* b : top->findChildren<QPushButton*>())
                    if (b->text() == caption) return b;
        return nullptr;
    }

    std::vector<ToolbarMember> pressed_;
};

TEST_F(UserConnectionWindowTest, CableKindsConnectFromThePortShownAndFromEachPortChosen) {
    add_cable(1, 1111);
    add_cable(3, 3333);
    set_option("commport", 1.0);
    UserConnectionPage* page = connection_page();
    ASSERT_TRUE(page->kind_button(ConnectionKind::Direct)->isChecked());
    ASSERT_TRUE(page->port_button(1)->isChecked());
    ASSERT_TRUE(page->cable_connect_button()->isVisible());
    EXPECT_FALSE(publics().sys_connected);

    // The port shown first: its Connect reads the logger over the serial link.
    page->cable_connect_button()->click();
    ASSERT_TRUE(publics().sys_connected) << page->logic().outcome().data();
    EXPECT_EQ(connected_serial(), "0001111");
    EXPECT_EQ(app().transport_kind, TransportKind::Serial);

    // Another port chosen: its logger, never the one before.
    page->port_button(3)->click();
    ASSERT_TRUE(publics().sys_connected) << page->logic().outcome().data();
    EXPECT_EQ(connected_serial(), "0003333");
    EXPECT_EQ(option_value("commport").toLongLong(), 3);
    // The technical window does not open over the USER window by itself.
    EXPECT_TRUE(option_value("autoctrl").toBool());
    EXPECT_TRUE(pressed_.empty());

    // The old two-pin kind connects the same way.
    page->kind_button(ConnectionKind::DirectOld)->click();
    EXPECT_TRUE(page->cable_connect_button()->isVisible());
    page->kind_button(ConnectionKind::Modem)->click();
    EXPECT_FALSE(page->cable_connect_button()->isVisible());
}

TEST_F(UserConnectionWindowTest, MovingThePortEndsTheConnectionFirst) {
    add_cable(1, 1111);
    add_cable(3, 3333);
    set_option("commport", 1.0);
    UserConnectionPage* page = connection_page();
    page->cable_connect_button()->click();
    ASSERT_TRUE(publics().sys_connected);
    ASSERT_EQ(connected_serial(), "0001111");

    // The radio kind on the port where another logger answers: logger 1111 is no longer
    // the one connected, whatever answers there.
    page->kind_button(ConnectionKind::Radio)->click();
    page->port_button(3)->click();
    EXPECT_FALSE(publics().sys_connected);
    const QByteArrayList shown = display().status_texts;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QByteArray& t) {
        return t.contains("Not Connected");
    })) << shown.join('|').data();
    EXPECT_EQ(s().master().get("filename").text().trimmed(), "Disconnected Logger");

    // Coming back to the page keeps whatever link there is.
    page->kind_button(ConnectionKind::Direct)->click();
    page->cable_connect_button()->click();
    ASSERT_TRUE(publics().sys_connected);
    page->activate();
    EXPECT_TRUE(publics().sys_connected);
}

TEST_F(UserConnectionWindowTest, EachConnectionKindKeepsItsOwnPort) {
    set_option("commport", 2.0);
    set_option("modemcommp", 4.0);
    UserConnectionPage* page = connection_page();
    page->kind_button(ConnectionKind::Radio)->click();
    page->port_button(6)->click();
    page->kind_button(ConnectionKind::Modem)->click();
    EXPECT_TRUE(page->port_button(4)->isChecked());
    EXPECT_EQ(option_value("modemcommp").toLongLong(), 4);
    page->kind_button(ConnectionKind::Direct)->click();
    EXPECT_TRUE(page->port_button(2)->isChecked());
    page->kind_button(ConnectionKind::Radio)->click();
    EXPECT_TRUE(page->port_button(6)->isChecked());
    EXPECT_EQ(option_value("commport").toLongLong(), 2);
}

TEST_F(UserConnectionWindowTest, ThePhoneBookListFollowsItsEditorAtOnce) {
    UserConnectionPage* page = connection_page();
    page->kind_button(ConnectionKind::Modem)->click();
    EXPECT_EQ(page->phone_book()->rowCount(), 0);
    page->edit_button()->click();
    QPushButton* add = phone_editor_button("New");
    ASSERT_TRUE(add);
    add->click();
    ASSERT_EQ(page->phone_book()->rowCount(), 1);
    UserPhonebookEdit* editor = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<UserPhonebookEdit*>(top)) editor = e;
    ASSERT_TRUE(editor);
    QLineEdit* name = editor->entry()->name_box();
    name->setText("River Station");
    emit name->textEdited(name->text());
    QLineEdit* number = editor->entry()->number_box();
    number->setText("5551234");
    emit number->textEdited(number->text());
    EXPECT_EQ(page->phone_book()->item(0, 0)->text(), "River Station");
    EXPECT_EQ(page->phone_book()->item(0, 1)->text(), "5551234");
    EXPECT_EQ(page->chosen_number(), "5551234");
    s().dialogs.answers = {Answer::Yes};
    phone_editor_button("Delete")->click();
    EXPECT_EQ(page->phone_book()->rowCount(), 0);
}

TEST_F(UserConnectionWindowTest, TheModemCommandBoxesTakeWhatTheTableKeeps) {
    const qint64 entry = phonebook_new();
    phonebook_go(entry);
    UserConnectionPage* page = connection_page();
    page->kind_button(ConnectionKind::Modem)->click();
    page->edit_button()->click();
    UserPhonebookEdit* editor = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<UserPhonebookEdit*>(top)) editor = e;
    ASSERT_TRUE(editor);
    const QString forty = QString("AT&F&C1&D2S0=0X4").leftJustified(40, 'E');
    QTest::keyClicks(editor->entry()->before_box(), forty);
    EXPECT_EQ(editor->entry()->before_box()->text(), forty.left(kPhoneCommandWidth));
    EXPECT_EQ(phonebook_entry(entry)->b4_atdt, forty.left(kPhoneCommandWidth).toLatin1());
    // A carriage return counts as the one character it is kept as.
    QLineEdit* after = editor->entry()->after_box();
    QTest::keyClicks(after, QString("ATH").leftJustified(25, '0') + "<CR>" + "ATZ" + "99");
    EXPECT_EQ(phonebook_entry(entry)->aft_discon,
              QByteArray("ATH").leftJustified(25, '0') + "\rATZ9");
    EXPECT_EQ(after->text(), QString("ATH").leftJustified(25, '0') + "<CR>ATZ9");
}

// The call drops inside the Data page's download: the window says so with what was saved, takes
// its offline look, and the Connection page offers the dial again, which reaches the logger.
TEST_F(UserConnectionWindowTest, ACallLostInTheDownloadIsToldAndTheDialIsOfferedAgain) {
    sim::SimModem& modem = add_modem(kModemPort);
    const qint64 entry = phonebook_new();
    phonebook_set(entry, PhoneField::Name, "River Station");
    phonebook_set(entry, PhoneField::Number, "5551234");
    phonebook_go(entry);
    UserConnectionPage* page = connection_page();
    page->kind_button(ConnectionKind::Modem)->click();
    page->port_button(kModemPort)->click();
    ASSERT_EQ(page->chosen_number(), "5551234");
    page->dial_button()->click();
    ASSERT_TRUE(publics().sys_connected) << page->logic().outcome().data();
    EXPECT_FALSE(page->dial_button()->isEnabled());

    ZelkUser* w = find_zelk_user();
    ASSERT_TRUE(w);
    UserDataPage* data = w->data_page();
    w->pages()->setCurrentIndex(kDataTab);
    QApplication::processEvents();
    // The configuration and the first block come, then the carrier goes inside the second.
    modem.drop_carrier_after(2000);
    data->first_button()->click();
    EXPECT_TRUE(w->outcome_line()->text().startsWith(
        "Connection lost: NO CARRIER - Downloaded and Saved as "))
        << w->outcome_line()->text().toStdString();
    EXPECT_EQ(s().active_rows().sample.size(), 256u);
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_EQ(data->first_button()->text(), "Open an ZelkDS file to create a Dataset");
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(255, 255, 215));

    w->pages()->setCurrentIndex(kConnectionTab);
    QApplication::processEvents();
    ASSERT_TRUE(page->dial_button()->isEnabled());
    page->dial_button()->click();
    ASSERT_TRUE(publics().sys_connected) << page->logic().outcome().data();
    w->pages()->setCurrentIndex(kDataTab);
    QApplication::processEvents();
    data->first_button()->click();
    EXPECT_TRUE(w->outcome_line()->text().startsWith("Downloaded and Saved as "))
        << w->outcome_line()->text().toStdString();
    EXPECT_EQ(s().active_rows().sample.size(), 700u);
}

} // namespace
} // namespace zelk::test
