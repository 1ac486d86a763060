// The windows offscreen: Add Derived Channel builds its input lists from the recipe and makes
// the dataset, Change Units converts the channel chosen by its place in the list, the scale
// calculator hands back its result or the cancel value, Make DDS writes its table, and the
// names reach them through the openers.
#include "app/openers.h"
#include "app/publics.h"
#include "datasets/derived/derived_channel_window.h"
#include "datasets/derived/derived_openers_ui.h"
#include "datasets/derived/scale_calc_logic.h"
#include "datasets/derived/scale_calc_window.h"
#include "datasets/derived/unit_change_window.h"
#include "datasets/derived/zelkdata_makedds_window.h"
#include "view_fixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// The literal is split because C is also a hex digit: written as one piece, the escape would take
// it in and run past what a char can hold. The byte B0 is the degree sign in Latin-1, the form in
// which units are stored.
const QByteArray kDegC = "\xB0"
                         "C";

// Each test makes a dataset, opens a window on it, works the widgets as a user would and then
// reads the outcome from the tables, the registry record or the shared publics. Message boxes are
// collected in s().display.boxes, so a test can tell a refusal from a silent success. Windows
// opened through the openers are held in a QPointer, since they may delete themselves when they
// close.
class DerivedWindowsTest : public ViewTest {
  protected:
    // GoogleTest builds a new fixture for each test, so the names are registered before the test
    // body runs.
    DerivedWindowsTest() { register_derived_openers(openers()); }
    // Two temperatures sharing the long name "Temp" and a humidity.
    void make_site() {
        // Reading k of sample s is 10 * (k + 1) + s, so row 1 holds 11, 21 and 31, and channel 2
        // lies exactly 10 above channel 1 in every row.
        make_dataset(
            "Site1",
            {{1, 1, "Temp", kDegC, 1, 1},
             {2, 1, "Temp", kDegC, 1, 1},
             {3, 1, "Humidity", "%RH", 0, 11}},
            fixture_rows(1, 3, 3, [](qint64 s, int k) { return 10.0 * (k + 1) + double(s); }));
        // The channel fields are written to the current record, so the registry must stand on the
        // active dataset first. Offset 0 and gain 1 give the unit change a scale it can invert; a
        // gain of 0 would be refused.
        s().tables().go_registry(s().active_record());
        RegistryRecord record(s().master(), s().submaster());
        for (int c = 1; c <= 3; ++c) {
            record.set_channel(c, "scloff", dbf::Value(0.0));
            record.set_channel(c, "sclgain", dbf::Value(1.0));
        }
    }
    // Gives the entries in list order, duplicates included, so that one comparison checks content
    // and order together.
    static QStringList items(const QComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
};

TEST_F(DerivedWindowsTest, AddChannelShowsTheRecipesInputsAndMakesTheDataset) {
    make_site();
    QPointer<AddChannelWindow> w = open_zelk_addchannel();
    ASSERT_TRUE(w) << s().publics().errormessage.data();
    EXPECT_EQ(w->windowTitle(), "Add Derived Channel");
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->property("help_context").toInt(), 197);

    // The first recipe (dew point): two inputs shown, the third hidden.
    EXPECT_EQ(w->recipe_list()->currentIndex(), 0);
    EXPECT_EQ(w->name_box()->text(), "Dew Point");
    EXPECT_FALSE(w->input_list(0)->isHidden());
    EXPECT_FALSE(w->input_list(1)->isHidden());
    EXPECT_TRUE(w->input_list(2)->isHidden());
    EXPECT_TRUE(w->input_label(2)->isHidden());
    EXPECT_EQ(w->input_label(0)->text(), "Temperature");
    EXPECT_EQ(items(w->input_list(0)), (QStringList{"Channel 1  Temp", "Channel 2  Temp"}));
    // The number is the channel's place in the whole dataset, not in the filtered list: the
    // humidity is the only entry here and is still Channel 3.
    EXPECT_EQ(items(w->input_list(1)), (QStringList{"Channel 3  Humidity"}));

    // Temperature difference of channel 2 less channel 1.
    w->recipe_list()->setCurrentIndex(1);
    EXPECT_EQ(w->name_box()->text(), "Temp Difference");
    // Only the first input is moved, to channel 2. The second list stays on its first entry,
    // channel 1, which gives the order of the subtraction.
    w->input_list(0)->setCurrentIndex(1);
    w->name_box()->setText("Two less one");
    w->create_button()->click();
    // Either outcome counts as closed: the window is deleted already, or it is hidden and waits
    // for deletion. The null test must come first.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_TRUE(s().display.boxes.empty());
    dbf::Table* t = s().active();
    ASSERT_NE(t, nullptr);
    t->go(1);
    // A header entry runs name, decimals, units, probe, and a computed channel carries the id of
    // its recipe, 71, as the probe.
    EXPECT_TRUE(t->get("dds").text().contains(",Two less one,1," + kDegC + ",71,"));
    // The three logged readings fill D1 to D3, so the computed one is D4. In row 1 it is 21 - 11 =
    // 10.
    EXPECT_DOUBLE_EQ(t->get("D4").number(), 10);

    // On the derived dataset the caption names it.
    QPointer<AddChannelWindow> again = open_zelk_addchannel();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->windowTitle(), "Data View Add Derived Channel: Site1");
    again->cancel_button()->click();
    EXPECT_TRUE(again.isNull() || !again->isVisible());
}

TEST_F(DerivedWindowsTest, AddChannelTellsWhyItRefusesAndStaysOpen) {
    // With a single temperature channel the preselected dew point recipe has nothing to offer for
    // its second input.
    make_dataset("Dry", {{1, 1, "Temp", kDegC, 1, 1}},
                 fixture_rows(1, 3, 1, [](qint64 s, int) { return double(s); }));
    QPointer<AddChannelWindow> w = open_zelk_addchannel();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->input_list(1)->count(), 0); // no humidity for the dew point
    w->create_button()->click();
    // The refusal must show exactly one box, and the window stays open so that another recipe or
    // input can be chosen.
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_TRUE(s().display.boxes[0].text.contains("measures Humidity"));
    EXPECT_TRUE(w->isVisible());
    w->close();
}

TEST_F(DerivedWindowsTest, ChangeUnitsConvertsTheChannelChosenByItsPlace) {
    make_site();
    QPointer<UnitChangeWindow> w = open_zelk_change_units();
    ASSERT_TRUE(w) << s().publics().errormessage.data();
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    // Both channels named Temp are listed, so the text can't tell them apart and the choice has to
    // go by index.
    EXPECT_EQ(items(w->channel_list()), (QStringList{"Temp", "Temp", "Humidity"}));
    // The first channel's units are built as the window opens.
    EXPECT_FALSE(w->current_units()->isHidden());
    EXPECT_EQ(w->current_units()->text(), "Current units \u00B0C");
    EXPECT_FALSE(w->unit_list()->isHidden());
    EXPECT_EQ(items(w->unit_list()),
              (QStringList{"Degrees Celsius", "Degrees Fahrenheit", "Kelvin"}));

    // The second "Temp" is channel 2, whatever its name shares with channel 1.
    w->channel_list()->setCurrentIndex(1);
    w->unit_list()->setCurrentText("Degrees Fahrenheit");
    w->convert_button()->click();
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    dbf::Table* t = s().active();
    ASSERT_NE(t, nullptr);
    t->go(1);
    // Channel 1 keeps its 11, while channel 2 goes from 21 to 21 * 1.8 + 32 = 69.8. A lookup by
    // name would have hit the first Temp instead.
    EXPECT_DOUBLE_EQ(t->get("Si1Pnt").number(), 11);
    EXPECT_DOUBLE_EQ(t->get("Si2Pnt").number(), 21 * 1.8 + 32);
    s().tables().go_registry(s().active_record());
    EXPECT_EQ(s().master().get("ch2units").text(), "\xB0"
                                                   "F");
    EXPECT_EQ(s().master().get("ch1units").text(), kDegC);

    // The humidity has one unit; Cancel changes nothing.
    QPointer<UnitChangeWindow> again = open_zelk_change_units();
    ASSERT_TRUE(again);
    again->channel_list()->setCurrentIndex(2);
    EXPECT_EQ(items(again->unit_list()), (QStringList{"Percent RH"}));
    again->cancel_button()->click();
    t->go(1);
    EXPECT_DOUBLE_EQ(t->get("Si3Pnt").number(), 31);
}

TEST_F(DerivedWindowsTest, TheCalculatorHandsBackItsResultOrTheCancelValue) {
    Publics& p = s().publics();
    {
        // Each block has its own window, destroyed at the closing brace, while the results live on
        // in the publics.
        ScaleCalcWindow w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "Calculate Scale Offset and Gain");
        EXPECT_EQ(w.current_high()->value(), 0);
        w.current_high()->setValue(20);
        w.current_low()->setValue(4);
        w.new_high()->setValue(100);
        w.new_low()->setValue(0);
        w.calculate_button()->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        // Gain is (100 - 0) / (20 - 4) = 6.25 and offset is 0 - 4 * 6.25 = -25, so 4 maps to 0 and
        // 20 to 100.
        EXPECT_DOUBLE_EQ(p.ret_gain, 6.25);
        EXPECT_DOUBLE_EQ(p.ret_offset, -25);
    }
    {
        // Equal current values: told, and the window stays for a correction.
        ScaleCalcWindow w;
        w.show();
        // Equal values leave a span of 0 to divide by, so no gain exists.
        w.current_high()->setValue(5);
        w.current_low()->setValue(5);
        w.calculate_button()->click();
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(s().display.boxes.size(), 1u);
        // The close box counts as Cancel.
        w.close();
        EXPECT_EQ(p.ret_offset, kScaleCancelled);
        EXPECT_EQ(p.ret_gain, kScaleCancelled);
    }
    {
        ScaleCalcWindow w;
        w.show();
        // The block before left the cancel value in both. Setting them to 1 makes sure that the
        // check passes only if this click stores it again.
        p.ret_gain = p.ret_offset = 1;
        w.cancel_button()->click();
        EXPECT_FALSE(scale_result_given(p.ret_offset, p.ret_gain));
    }
}

TEST_F(DerivedWindowsTest, MakeDdsWritesItsTableAndKeepsItsSettings) {
    {
        // The test still reads the window after the click and deletes it by hand, so this window
        // must not delete itself when the table is made.
        auto* w = new MakeDdsWindow;
        ASSERT_TRUE(w->ready()) << w->error().toStdString();
        MakeDdsSettings m = w->settings();
        EXPECT_EQ(m.filename, "Demo");
        m.samples = 5;
        w->show_settings(m);
        // The random source is replaced by a constant 0.5, at which the walk never leaves the
        // middle of its range, so each run writes the same values.
        w->uniform = [] { return 0.5; };
        w->make_button()->click();
        EXPECT_EQ(w->made(), s().log("Demo.dds"));
        EXPECT_TRUE(QFile::exists(w->made()));
        // The dialog is found as a child of the window, so it goes when the window is deleted.
        EXPECT_NE(w->findChild<QDialog*>("makedds_browse"), nullptr);
        delete w;
    }
    // Read again from its work table.
    auto* w = new MakeDdsWindow;
    EXPECT_EQ(w->settings().samples, 5);
    delete w;
}

TEST_F(DerivedWindowsTest, TheNamesReachTheWindowsAndTheTools) {
    Openers& o = openers();
    for (const char* name : {"zelk_addchannel", "zelk_change_units", "zelk_calc_units",
                             "save_ZELKDATA", "open_zelkDS", "makedds"})
        EXPECT_TRUE(o.has(name)) << name;
    make_site();
    o.run("zelk_addchannel");
    EXPECT_TRUE(o.is_open("zelk_addchannel"));
    o.close("zelk_addchannel");
    EXPECT_FALSE(o.is_open("zelk_addchannel"));
    // The opener hands on what the function returns, here the path of the container written for
    // the active dataset.
    const QString written = o.run("save_ZELKDATA").toString();
    EXPECT_EQ(written, s().data("Site1.zelkdata"));
}

} // namespace
} // namespace zelk::test
