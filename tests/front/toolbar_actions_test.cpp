// The toolbar's dataset list and member actions over the real registry tables, with the later
// subsystems' entries recorded.
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "front/toolbar_actions.h"
#include "front_fixture.h"
#include "views/view_report.h"

#include <QObject>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using M = ToolbarMember;

class ToolbarActionsTest : public FrontTest {
  protected:
    // Two kinds of entry are set up: plain ones that only record their call, and window entries
    // that can also be asked whether they are open, closed or raised.
    ToolbarActionsTest() {
        for (const char* name :
             {"zelk_export", "zelk_report", "zelk_trend", "new_zelk_join", "zelk_diagnostic"})
            openers().set(name, log.record(name));
        window_entry("zelk_realtime");
        window_entry("zelk_control");
        window_entry("zelk_print");
        openers().set("view", [this](const QVariantList& args) {
            auto* view = new QObject;
            // The object keeps the position it was opened at, as a real window would.
            view->setProperty("top", args[0]);
            view->setProperty("left", args[1]);
            // The test owns the view and the caller gets a bare pointer, so resetting the element
            // in views destroys the object and plays the part of closing the window.
            views.emplace_back(view);
            log.calls << QString("view(%1,%2,%3,%4)")
                             .arg(args[0].toString(), args[1].toString(), args[2].toString(),
                                  args[3].toString());
            return QVariant::fromValue<QObject*>(view);
        });
    }

    // A window entry whose open state the test sets.
    void window_entry(const char* name) {
        Openers::Entry e;
        e.run = log.record(name);
        // Looks at open_windows when asked, not now, so a test can change the state after setup.
        // The lambdas keep the name as a pointer, so it has to be a string that outlives them,
        // such as the literals passed above.
        e.is_open = [this, name] { return open_windows.contains(name); };
        e.close = [this, name] {
            log.calls << QString("close %1").arg(name);
            // Taken off the list too, so that is_open answers false after a close.
            open_windows.removeAll(name);
        };
        e.raise = [this, name] { log.calls << QString("raise %1").arg(name); };
        openers().set(name, e);
    }

    EntryLog log;
    QStringList open_windows;
    std::vector<std::unique_ptr<QObject>> views;
};

TEST_F(ToolbarActionsTest, UpdateListsShortNamesAndShowsTheActiveRecord) {
    registry({"Empty", "c:\\loggers\\site one", "Connected Logger"}, "c:\\loggers\\site one");
    toolbar_update();
    // A path is cut to its last part and its words get capitals: "c:\loggers\site one" becomes
    // "Site One".
    EXPECT_EQ(toolbar_state().filename(),
              (QByteArrayList{"Empty", "Site One", "Connected Logger"}));
    // List positions count from 1 like record numbers, so the second record is at position 2, and
    // the master table is left on it.
    EXPECT_EQ(toolbar_state().list_position(), 2);
    EXPECT_EQ(master().recno(), 2);
}

TEST_F(ToolbarActionsTest, NoOtherDatasetIsChosenWhileAnExchangeHoldsThePort) {
    registry({"Site", "Connected Logger"}, "Connected Logger", "Connected Logger");
    toolbar_update();
    publics().comm_port_in_use = true; // a download waits for its next block
    toolbar_choose_dataset(1);
    // get() reads the current record, so the table is moved to record 2 before its flag is
    // checked. The refused choice must leave both the flag and the list position there.
    master().go(2);
    EXPECT_TRUE(master().get("active").logical());
    EXPECT_EQ(toolbar_state().list_position(), 2);
    publics().comm_port_in_use = false;
    // The same call now works, which shows that the held port alone stopped it.
    toolbar_choose_dataset(1);
    master().go(1);
    EXPECT_TRUE(master().get("active").logical());
}

TEST_F(ToolbarActionsTest, ChoosingTheConnectedLoggerEnablesTheConnectionMembers) {
    registry({"Site", "Connected Logger"}, "Site", "Connected Logger");
    toolbar_update();
    open_windows = QStringList{"zelk_realtime", "zelk_control"};
    toolbar_choose_dataset(2);
    EXPECT_TRUE(toolbar_state().enabled(M::acquire));
    EXPECT_TRUE(toolbar_state().enabled(M::Command5));
    EXPECT_TRUE(tables().is_open("active"));
    // Going to the connected logger leaves its two open windows alone; they are closed only on the
    // way to another dataset, below.
    EXPECT_TRUE(log.calls.isEmpty());

    toolbar_choose_dataset(1);
    for (M m : {M::acquire, M::save, M::Command4, M::Command5})
        EXPECT_FALSE(toolbar_state().enabled(m));
    EXPECT_EQ(log.calls, (QStringList{"close zelk_realtime", "close zelk_control"}));
    // Exactly one record is flagged active, and `active` is its table.
    master().go(1);
    EXPECT_TRUE(master().get("active").logical());
    master().go(2);
    EXPECT_FALSE(master().get("active").logical());
    // The name `active` is an alias that moves with the choice, so the path is checked to see
    // which file it now stands for.
    EXPECT_TRUE(tables().table("active")->path().endsWith("/Site.dbf"));
    EXPECT_EQ(toolbar_state().list_value(), "Site");
}

TEST_F(ToolbarActionsTest, DisabledMembersDoNothingWhoeverPressesThem) {
    // No connection has been made, so these members are disabled. The press is turned down inside
    // toolbar_press(), which returns false, and does not depend on a greyed button.
    EXPECT_FALSE(toolbar_press(M::acquire));
    EXPECT_FALSE(toolbar_press(M::Command4));
    EXPECT_TRUE(log.calls.isEmpty());
}

TEST_F(ToolbarActionsTest, ViewsNeedDataAndCascade) {
    registry({"Site"}, "Site");
    toolbar_choose_dataset(1);
    // The dataset has no rows yet, so a box takes the place of the view. Its title names the view
    // asked for, as the trend press below shows.
    toolbar_press(M::Command1);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].text, "No Data in this Dataset");
    EXPECT_EQ(display_.boxes[0].title, "Values View");
    toolbar_press(M::trend);
    EXPECT_EQ(display_.boxes[1].title, "Trend View");

    data_table("Site", 2);
    // Chosen again so that the active table is the one that now has data.
    toolbar_choose_dataset(1);
    toolbar_press(M::Command1);
    toolbar_press(M::Command3);
    toolbar_press(M::Command2);
    // The arguments are top, left, view number and kind. Each view opens 22 lower and 10 further
    // right than the one before: 1, 23, 45 and 1, 11, 21. The kinds follow the members pressed:
    // Command1 is 1, Command3 is 2 and Command2 is 3.
    EXPECT_EQ(log.calls, (QStringList{"view(1,1,1,1)", "view(23,11,2,2)", "view(45,21,3,3)"}));
    // Three views make four elements because the view numbers start at 1.
    EXPECT_EQ(publics().dataview.size(), 4u);
    // The most recent view closed: the next one starts at the corner again.
    views.back().reset();
    toolbar_press(M::Command1);
    // The position goes back to 1,1, but the number goes on to 4; the closed view's 3 is not used
    // again.
    EXPECT_EQ(log.calls.last(), "view(1,1,4,1)");
}

TEST_F(ToolbarActionsTest, NoActiveTableAndConnectedLoggerTexts) {
    registry({"Empty"}, "Empty");
    // With the alias closed, both presses must end in a box before anything reads the table.
    tables().close("active");
    toolbar_press(M::export_);
    toolbar_press(M::Command7);
    EXPECT_EQ(box_titles().size(), 2);
    EXPECT_EQ(display_.boxes[0].text, "No Active Data Set");

    registry({"Connected Logger"}, "Connected Logger", "Connected Logger");
    toolbar_choose_dataset(1);
    toolbar_press(M::export_);
    // The connected logger's empty dataset gets a text of its own instead of "No Data in this
    // Dataset".
    EXPECT_EQ(display_.boxes.back().text, "No Data has been Downloaded from the Connected Logger");
    EXPECT_EQ(display_.boxes.back().title, "Values View");
}

TEST_F(ToolbarActionsTest, PrintNeedsADatasetViewInFront) {
    QObject view;
    // This tag is what marks an object as a dataset view; the other properties supply what the
    // print entry is given.
    view.setProperty("tag", QByteArray(kViewFormTag));
    view.setProperty("filename", "scratch1");
    view.setProperty("numberofchannels", 1);
    view.setProperty("long", QVariantList{"Temp"});
    view.setProperty("readingtype", QVariantList{"Pnt"});
    view.setProperty("fieldnumber", QVariantList{3});
    QObject* front = nullptr;
    // The lambda holds a reference to front, so assigning front later changes the window in front
    // without setting the source again.
    set_active_window_source([&front] { return front; });

    toolbar_press(M::Command6);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].title, "Print");
    EXPECT_EQ(display_.boxes[0].text, "The Active Form must be a Dataset View Form");
    EXPECT_EQ(display_.boxes[0].icon, MessageIcon::Warning);

    front = &view;
    toolbar_press(M::Command6);
    ASSERT_EQ(log.calls.size(), 1);
    EXPECT_TRUE(log.calls[0].startsWith("zelk_print(scratch1,"));
    // The channel's long name and reading type are joined with a colon: "Temp" and "Pnt" give
    // "Temp:Pnt".
    EXPECT_EQ(publics().reportlong, std::vector<QByteArray>{"Temp:Pnt"});
    // An open print window is brought back instead.
    open_windows << "zelk_print";
    toolbar_press(M::Command6);
    EXPECT_EQ(log.calls.last(), "raise zelk_print");
    // The source refers to a local variable of this test, so it is taken out before that variable
    // goes away.
    set_active_window_source(nullptr);
}

TEST_F(ToolbarActionsTest, OpenWindowsAreNotOpenedTwice) {
    registry({"Site", "Connected Logger"}, "Site", "Connected Logger");
    data_table("Site", 1);
    toolbar_choose_dataset(1);
    // Set after the dataset is chosen, because choosing one other than the connected logger would
    // close both windows and log it.
    open_windows << "zelk_realtime"
                 << "zelk_control";
    // Enables the connection members, which choosing "Site" had switched off; otherwise both
    // presses would be refused as disabled.
    toolbar_state().connection_made();
    toolbar_press(M::Command4); // nothing, not even brought to the front
    toolbar_press(M::Command5);
    EXPECT_EQ(log.calls, QStringList{"raise zelk_control"});

    // Logger Control makes the live record the active one before it opens.
    open_windows.clear();
    toolbar_press(M::Command5);
    EXPECT_EQ(log.calls.last(), "zelk_control");
    // "Site" was active until this press, so the move to position 2 comes from Command5 itself.
    EXPECT_EQ(toolbar_state().list_position(), 2);
    EXPECT_EQ(master().recno(), 2);
}

TEST_F(ToolbarActionsTest, SaveShowsItsOutcomeAndTheMenuProcedures) {
    // The store's outcome (here: no file chosen) goes to the status line.
    toolbar_state().connection_made();
    // Emptied first, so that any text found afterwards must come from this save.
    publics().errormessage.clear();
    toolbar_press(M::save);
    EXPECT_FALSE(publics().errormessage.isEmpty());
    EXPECT_TRUE(display_.last_status().endsWith(publics().errormessage));

    registry({"Derived"}, "Derived");
    // Marks the record as derived, for which changing units is refused with a box. With the flag
    // cleared below, the same menu call reaches its entry.
    master().replace("is_dds", dbf::Value(true));
    openers().set("zelk_change_units", log.record("zelk_change_units"));
    log.calls.clear();
    menu_change_units();
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_EQ(display_.boxes.back().title, "Change Units");
    master().replace("is_dds", dbf::Value(false));
    menu_change_units();
    EXPECT_EQ(log.calls, QStringList{"zelk_change_units"});

    // The menu procedures make the same check for an active table as the toolbar's members.
    tables().close("active");
    menu_trends();
    EXPECT_EQ(display_.boxes.back().text, "No Active Data Set");
}

} // namespace
} // namespace zelk::test
