// The USER-mode window offscreen over the simulated logger behind the USB cable rig: opened by
// the main window's first activation in USER mode and waited for, its two looks following
// ConnectionMade and ConnectionLost, the ways out (Escape, EXIT, "Change to Zelk Technical"),
// the Start Logger page's start, the connection page's controls per kind and the phone book
// editor. Saves pictures of the pages to $ZELK7_SHOTS_DIR when set.
#include "app/openers.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "datasets/connection.h"
#include "datasets/dataset_hooks.h"
#include "front/main_window_logic.h"
#include "logger_fixture.h"
#include "remote/phone_book.h"
#include "remote/phone_entry_widget.h"
#include "setup/lite_panels_widget.h"
#include "setup/record_fields_widget.h"
#include "setup/setup_openers_ui.h"
#include "shots.h"
#include "usermode/user_connection_widget.h"
#include "usermode/user_data_page_widget.h"
#include "usermode/user_phonebook_window.h"
#include "usermode/user_start_widget.h"
#include "usermode/user_window.h"
#include "usermode/usermode_openers_ui.h"
#include "views/graph/graph_widget.h"
#include "views/layouts/view_openers_ui.h"
#include "views/layouts/view_window.h"
#include "window_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// The order counts as well as the numbers: the two pages that are disabled without a logger come
// last, so an index below kStartTab is a page that can be used offline.
constexpr int kDataTab = 0, kConnectionTab = 1, kStartTab = 2, kAlarmsTab = 3;

// Each test gets its own store in a temporary folder and a simulated logger on the USB rig, not
// yet connected. A test picks the look it wants by calling connect_logger before or after it opens
// the window.
class UserWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(l_.started);
        register_setup_openers(openers());
        register_usermode_openers(openers());
        // Lets a change of connection reach the open window: the hook calls usermode_status, and
        // without it the tabs and buttons would keep the look they were opened with.
        dataset_hooks().user_status = [] { usermode_status(); };
        // The replace that follows writes to the current record, so the options table has to stand
        // on its record first.
        s().tables().go("options", 1);
        s().tables().replace("options", "autoctrl", false);
        l_.logged(40);
    }
    // The window refuses an ordinary close, so it is ended through change_to_technical before the
    // rest are closed. The working folder is put back here, while the temporary folder still
    // exists, because the members are destroyed only after TearDown.
    void TearDown() override {
        if (ZelkUser* w = find_zelk_user()) w->change_to_technical();
        close_all_windows();
        QDir::setCurrent(start_folder_);
    }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    void connect_logger() { l_.connect({}, false); }
    void drop_logger() {
        p().disconnects = 4;
        ConnectionLost();
    }
    static void shot(QWidget* w, const QString& name) {
        // Pending layout and show events are handled first, so that the picture has the window's
        // final arrangement.
        QApplication::processEvents();
        save_shot(w->grab(), name);
    }
    // For the tests that have no main window around it: the window stands alone and is sized to
    // its contents.
    ZelkUser* open() {
        ZelkUser* w = open_zelk_user();
        w->adjustSize();
        return w;
    }

    // Declaration order matters here. The working folder is noted before the store is built, and
    // root_ exists before l_ takes its path; destruction runs the other way, so the store is gone
    // before its folder is deleted.
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore l_{root_.path(), RigKind::Usb};
};

// main_window_activated does not return while the window is open, so the checks on the open window
// are queued beforehand and run from its event loop. The last of them switches to technical mode,
// which lets the call return.
TEST_F(UserWindowTest, UserModeFirstActivationOpensTheWindowAndWaitsForIt) {
    set_option("prgmode", QByteArray("USER"));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        ZelkUser* w = find_zelk_user();
        ASSERT_TRUE(w);
        // A failed ASSERT inside the lambda leaves only the lambda, so this flag tells the test
        // body that the window was really found while the call was waiting.
        seen = true;
        EXPECT_EQ(w->windowTitle(), "ZELK USER");
        EXPECT_FALSE(toolbar_state().visible());
        EXPECT_FALSE(toolbar_state().menu_visible());
        // Escape, or any close from outside, leaves it open.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &escape);
        EXPECT_FALSE(w->close());
        EXPECT_EQ(find_zelk_user(), w);
        w->options_button()->click();
        // The click returns with the options window already open, so that window does not block
        // and its button can be pressed from this same handler.
        ASSERT_TRUE(user_options());
        EXPECT_EQ(user_options()->windowTitle(), "User Options");
        user_options()->technical_button()->click();
    });
    main_window_activated(1024);
    EXPECT_TRUE(seen);
    QApplication::processEvents();
    EXPECT_FALSE(find_zelk_user());
    EXPECT_FALSE(user_options());
    EXPECT_TRUE(toolbar_state().visible());
    EXPECT_TRUE(toolbar_state().menu_visible());
    // For this run only: the setting stays.
    EXPECT_EQ(option_value("prgmode").toByteArray().trimmed(), "USER");
}

TEST_F(UserWindowTest, InsideTheMainWindowItPutsTheMainConnectionControlsAway) {
    QWidget main;
    main.setObjectName("zelk_main");
    auto* rows = new QVBoxLayout(&main);
    // A plain button stands in for the connection controls: it only shares the layout with the
    // child area. It has to vanish while the user window is open and come back afterwards.
    auto* panel = new QPushButton("Connect", &main);
    auto* area = new QMdiArea(&main);
    rows->addWidget(panel);
    rows->addWidget(area);
    main.resize(1200, 900);
    main.show();
    ZelkUser* w = open_zelk_user();
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().front()->widget(), w);
    EXPECT_FALSE(panel->isVisible());
    // Escape closes the active child window; this one stays.
    EXPECT_FALSE(area->subWindowList().front()->close());
    EXPECT_EQ(find_zelk_user(), w);
    w->change_to_technical();
    QApplication::processEvents();
    // processEvents does not carry out deleteLater requests when no event loop is running, so they
    // are sent explicitly; otherwise the child window could still be listed in the area.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(find_zelk_user());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(panel->isVisible());
}

// One window is kept through all three states, offline, connected and lost again, so each check
// shows that the open window changed, not that a new one was built correctly.
TEST_F(UserWindowTest, TheLookFollowsEveryConnectionMadeAndLost) {
    ZelkUser* w = open();
    QTabWidget* tabs = w->pages();
    UserDataPage* data = w->data_page();
    EXPECT_EQ(tabs->tabText(kDataTab), "Data");
    EXPECT_EQ(tabs->tabText(kAlarmsTab), "Alarms");
    EXPECT_FALSE(tabs->isTabEnabled(kStartTab));
    EXPECT_FALSE(tabs->isTabEnabled(kAlarmsTab));
    EXPECT_EQ(data->first_button()->text(), "Open an ZelkDS file to create a Dataset");
    EXPECT_EQ(data->second_button()->text(), "");
    // isVisibleTo asks whether the widget would show if w were shown, so the answer depends on the
    // hidden state of the widget and its parents below w, not on w being on screen.
    EXPECT_FALSE(data->status_panel()->isVisibleTo(w));
    EXPECT_TRUE(data->dataset_chooser()->isVisibleTo(w));
    shot(w, "user_mode_offline");

    connect_logger();
    EXPECT_TRUE(tabs->isTabEnabled(kStartTab));
    EXPECT_TRUE(tabs->isTabEnabled(kAlarmsTab));
    EXPECT_EQ(data->first_button()->text(), "Download New Data from Logger");
    EXPECT_EQ(data->second_button()->text(), "View Realtime Data");
    EXPECT_EQ(data->third_button()->text(), "View Data Trends");
    EXPECT_TRUE(data->status_panel()->isVisibleTo(w));
    EXPECT_FALSE(data->dataset_chooser()->isVisibleTo(w));
    EXPECT_EQ(w->connection_page()->palette().color(QPalette::Window), QColor(255, 192, 130));
    shot(w, "user_mode_connected");

    data->first_button()->click();
    EXPECT_TRUE(w->outcome_line()->text().startsWith("Downloaded and Saved as "))
        << w->outcome_line()->text().toStdString();

    // The logger is lost while a page that needs it is in front. That page is disabled, so the
    // window must also move off it; either of the two lower pages will do.
    tabs->setCurrentIndex(kStartTab);
    drop_logger();
    EXPECT_FALSE(tabs->isTabEnabled(kStartTab));
    EXPECT_LT(tabs->currentIndex(), kStartTab);
    EXPECT_EQ(w->connection_page()->palette().color(QPalette::Window), QColor(255, 255, 215));
}

TEST_F(UserWindowTest, ViewsOpenBesideTheButtonsWithEveryTraceDrawn) {
    // SetUp registers only the set-up and user mode openers; the graph and values buttons open
    // views, which need these as well.
    register_layouts_openers(openers());
    QWidget main;
    main.setObjectName("zelk_main");
    auto* area = new QMdiArea(&main);
    (new QVBoxLayout(&main))->addWidget(area);
    main.resize(1280, 900);
    main.show();
    connect_logger();
    ZelkUser* w = open_zelk_user();
    UserDataPage* data = w->data_page();
    // Downloads first, so that the views have rows to show.
    data->first_button()->click();
    ASSERT_GT(s().active()->count(), 0);
    QApplication::processEvents();

    // Where a click on the window's buttons lands, in the child area.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(frame);
    // Unites the button rectangles in the coordinates of the child area, the same ones the frames'
    // geometry uses: the position inside the frame plus the frame's own position. The empty
    // starting rectangle adds nothing to the union. It is computed anew at each call.
    const auto buttons = [&] {
        QRect r;
        for (QPushButton* b : {data->first_button(), data->graph_button(), data->excel_button()})
            r |= QRect(b->mapTo(frame, QPoint(0, 0)) + frame->pos(), b->size());
        return r;
    };
    data->graph_button()->click();
    // With one view open the list already has two entries: the graph at 0 and, at 1, the place the
    // values view takes below.
    ASSERT_EQ(p().dataview.size(), 2u);
    auto* graph = qobject_cast<ViewWindow*>(p().dataview[0].data());
    ASSERT_TRUE(graph) << w->outcome_line()->text().toStdString();
    EXPECT_FALSE(graph->frame()->geometry().intersects(buttons()))
        << graph->frame()->geometry().x() << " " << buttons().right();
    LegendTable& legend = graph->graph_object()->logic().legend();
    ASSERT_GT(legend.count(), 0);
    // Legend rows are numbered from 1, so the loop runs up to and including the count.
    for (int n = 1; n <= legend.count(); ++n)
        EXPECT_TRUE(legend.row(n).draw) << n;
    EXPECT_EQ(graph->graph_object()->logic().picture().traces.size(), size_t(legend.count()));
    shot(&main, "user_mode_graph_view");

    // The next view cascades from it.
    data->values_button()->click();
    auto* values = qobject_cast<ViewWindow*>(p().dataview[1].data());
    ASSERT_TRUE(values);
    EXPECT_EQ(values->frame()->pos(), graph->frame()->pos() + QPoint(10, 22));
    EXPECT_FALSE(values->frame()->geometry().intersects(buttons()));
    // The views are closed while main and its area still exist. The user window's own frame is
    // left out because it refuses to close. subWindowList returns a copy, so closing does not
    // disturb the loop.
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub != frame) sub->close();
}

TEST_F(UserWindowTest, StatusPanelShowsTheCurrentRecordsStopAndWhoStartedIt) {
    connect_logger();
    dbf::Table& m = s().master();
    // These three fields make up the "Last Started by" text: "Zelk7", 7 and 2 give "Zelk7 Ver
    // 7.2".
    m.replace("lpapp", dbf::Value(QByteArray("Zelk7")));
    m.replace("lpmajor", dbf::Value(qint64(7)));
    m.replace("lpminor", dbf::Value(qint64(2)));
    ZelkUser* w = open();
    LiteLogStatus* panel = w->data_page()->status_panel();
    RecordFields* f = panel->fields();
    // The stop is in seconds after the start, 01/03/2024 10:00:00 with the day first: 3600 gives
    // 11:00:00 the same day and 86400 gives 02/03/2024. For type 60 the status decides whether
    // there is a date: 0xC1 has the 0x80 bit and shows one, while 0x41 and 0x02 lack it and show
    // none. Type 20 shows a date even for a stop of 0.
    struct Case {
        qint64 logtype, logstatus, stop;
        const char* caption;
        const char* value;
        bool battery;
    } cases[] = {
        // Set to stop on time, then the same record an older logger: its own stop.
        {60, 0xC1, 86400, "Set to Stop", "02/03/2024 10:00:00", true},
        {20, 3, 3600, "Stop", "01/03/2024 11:00:00", false},
        {20, 0, 0, "Stop", "01/03/2024 10:00:00", false},
        // No stop time set: no date for a stop of 0.
        {60, 0x41, 0, "Stop", "", true},
        {60, 0x02, 0, "Stop", "", true},
    };
    for (const Case& c : cases) {
        m.replace("logtype", dbf::Value(c.logtype));
        m.replace("logstatus", dbf::Value(c.logstatus));
        m.replace("stop", dbf::Value(c.stop));
        // The panel is already open, so changed fields of the record appear only after this call.
        // Running the cases on one panel also shows that nothing is left over from the case
        // before.
        panel->Refresh();
        EXPECT_EQ(f->caption("stop")->text(), c.caption) << c.logtype << " " << c.logstatus;
        EXPECT_EQ(f->text("stop"), c.value) << c.logtype << " " << c.logstatus;
        EXPECT_EQ(panel->findChild<QWidget*>("Batstat1")->isVisibleTo(panel), c.battery)
            << c.logtype;
    }
    ASSERT_TRUE(f->caption("lastby"));
    EXPECT_EQ(f->caption("lastby")->text(), "Last Started by");
    EXPECT_EQ(f->text("lastby"), "Zelk7 Ver 7.2");
    shot(w, "user_mode_status_panel");
}

// The exit is seen through shutdownflag and the vanished window; the test process itself goes on.
TEST_F(UserWindowTest, ExitEndsTheProgram) {
    ZelkUser* w = open();
    w->exit_button()->click();
    QApplication::processEvents();
    EXPECT_TRUE(p().shutdownflag);
    EXPECT_FALSE(find_zelk_user());
}

TEST_F(UserWindowTest, StartLoggerPageStartsWithTheTicksShown) {
    connect_logger();
    ZelkUser* w = open();
    UserStartPage* start = w->start_page();
    // A choice made before the page is shown, there to be overridden: showing the page sets the
    // list back to the period of the connected logger.
    start->interval_list()->setCurrentIndex(5);
    w->pages()->setCurrentIndex(kStartTab);
    // Shown again, the list follows the logger's period (600 s).
    EXPECT_EQ(start->interval_list()->currentText(), "10 Minute");
    EXPECT_EQ(start->start_button()->text(), "Start Logger on Next 10 Minute Boundary");
    EXPECT_EQ(start->interval_list()->count(), 8);
    EXPECT_TRUE(start->full_button()->isChecked());
    // A logger without remote channels: the internal page only, without its tab.
    EXPECT_EQ(start->channel_pages()->count(), 1);
    shot(w, "user_mode_start");

    // Chosen while the page is in front, so this choice stays. It changes the button's text at
    // once, and the start then writes it to the master record as 3600 seconds.
    start->interval_list()->setCurrentIndex(3);
    EXPECT_EQ(start->start_button()->text(), "Start Logger on Next 1 Hour Boundary");
    start->loop_button()->click();
    start->start_button()->click();
    EXPECT_EQ(w->outcome_line()->text(), "Logger Started");
    EXPECT_EQ(s().master().get("period").integer(), 3600);
    EXPECT_EQ(s().master().get("logstatus").integer(), 2);
    EXPECT_TRUE(w->pages()->isTabEnabled(kStartTab));
}

TEST_F(UserWindowTest, ConnectionPageShowsTheControlsOfEachKind) {
    // The entry is made before the window opens, so that the modem table has exactly one row to
    // show.
    const qint64 entry = phonebook_new();
    phonebook_set(entry, PhoneField::Name, "River Station");
    phonebook_set(entry, PhoneField::Number, "5551234");
    ZelkUser* w = open();
    UserConnectionPage* c = w->connection_page();
    // The page must be in front: the tab widget hides the other pages, and isVisibleTo would then
    // be false for everything on them.
    w->pages()->setCurrentIndex(kConnectionTab);
    EXPECT_EQ(c->kind_button(ConnectionKind::Direct)->text(), "Direct Connect");
    EXPECT_EQ(c->port_group()->title(), "Logger Comm Port");
    EXPECT_EQ(c->seek_button()->text(), "Auto Seek Comm Port");
    EXPECT_FALSE(c->dial_button()->isVisibleTo(w));

    c->kind_button(ConnectionKind::Modem)->click();
    EXPECT_EQ(c->port_group()->title(), "Modem Comm port");
    EXPECT_EQ(c->seek_button()->text(), "Auto Seek Modem");
    EXPECT_TRUE(c->dial_button()->isVisibleTo(w));
    ASSERT_EQ(c->phone_book()->rowCount(), 1);
    EXPECT_EQ(c->phone_book()->item(0, 0)->text(), "River Station");
    c->phone_book()->selectRow(0);
    // The table's first column shows the name, but the selected row yields the number stored with
    // that entry.
    EXPECT_EQ(c->chosen_number(), "5551234");
    shot(w, "user_mode_connection_modem");

    c->kind_button(ConnectionKind::Radio)->click();
    EXPECT_FALSE(c->seek_button()->isVisibleTo(w));
    EXPECT_TRUE(c->radio_connect_button()->isVisibleTo(w));
    EXPECT_EQ(c->radio_disconnect_button()->text(), "Disconnect ");
    EXPECT_FALSE(c->address_box()->isVisibleTo(w));
    // The address box belongs to multi-node radio only, so it appears with this tick and not with
    // the radio kind itself.
    c->multi_node()->click();
    EXPECT_TRUE(c->address_box()->isVisibleTo(w));
    EXPECT_EQ(c->address_box()->maximum(), 65535);

    c->kind_button(ConnectionKind::None)->click();
    EXPECT_FALSE(c->port_group()->isVisibleTo(w));
    EXPECT_FALSE(c->radio_connect_button()->isVisibleTo(w));
}

TEST_F(UserWindowTest, PhoneBookEditorEditsInPlaceAndStaysOpenAfterADelete) {
    const qint64 anchor = phonebook_new();
    phonebook_set(anchor, PhoneField::Name, "Anchor");
    const qint64 weir = phonebook_new();
    phonebook_set(weir, PhoneField::Name, "Weir");
    // The editor opens on the entry the phone book stands on, so it is moved back from the newer
    // entry to the first one.
    phonebook_go(anchor);
    ZelkUser* w = open();
    w->pages()->setCurrentIndex(kConnectionTab);
    w->connection_page()->kind_button(ConnectionKind::Modem)->click();
    w->connection_page()->edit_button()->click();
    UserPhonebookEdit* editor = nullptr;
    // The editor is a window of its own, so it is looked for by object name among the top-level
    // widgets and not among the children of w.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "user_phonebook_edit")
            editor = qobject_cast<UserPhonebookEdit*>(top);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), "Phone Book");
    PhoneEntryPanel* e = editor->entry();
    EXPECT_EQ(e->name_box()->text(), "Anchor");

    e->before_box()->setText("ATX3");
    // QLineEdit sends textEdited only for typing, not for setText, so the signal is sent by hand
    // to make the panel store the text.
    emit e->before_box()->textEdited("ATX3");
    e->before_cr()->click();
    e->before_cr()->click();
    EXPECT_EQ(phonebook_entry(anchor)->b4_atdt, "ATX3\r\r");
    // The preset replaces what was there; the two carriage returns that the clicks appended are
    // gone too.
    e->preset_v32()->click();
    EXPECT_EQ(phonebook_entry(anchor)->b4_atdt, kPresetV32);
    shot(editor, "user_mode_phone_book");

    editor->next_button()->click();
    EXPECT_EQ(e->name_box()->text(), "Weir");
    // The answer to the confirmation has to be waiting before the click, which asks for it.
    s().dialogs.answers = {Answer::Yes};
    editor->delete_button()->click();
    EXPECT_TRUE(editor->isVisible());
    // The deleted entry stays on screen until the user moves on. That it is gone shows only at the
    // end, when the connection page lists one row where there were two.
    EXPECT_EQ(e->name_box()->text(), "Weir");
    editor->previous_button()->click();
    EXPECT_EQ(e->name_box()->text(), "Anchor");
    editor->exit_button()->click();
    QApplication::processEvents();
    EXPECT_EQ(w->connection_page()->phone_book()->rowCount(), 1);
}

} // namespace
} // namespace zelk::test
