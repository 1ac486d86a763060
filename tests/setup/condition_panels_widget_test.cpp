// The editors' panels offscreen: what code puts in their boxes acts as the user's, the
// controls follow the editor's state, and the shortcut menu returns the entry chosen.
#include "model_fixture.h"
#include "setup/alarm_select_widget.h"
#include "setup/menulib_widget.h"
#include "setup/mode_select_widget.h"
#include "setup/start_condition_widget.h"
#include "shots.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class PanelsTest : public ModelTest {
  protected:
    PanelsTest() {
        QByteArray probes(15, '\0');
        probes[0] = 1;  // thermistor
        probes[2] = 30; // water height
        set({{"logtype", 60},
             {"probes", probes},
             {"alarm1name", "Pager"},
             {"alarm2name", "Siren"},
             {"has_areset", true},
             {"alarmdir", QByteArray("\x00", 1)}});
        fit(1, 1, "Water Temp", "C", 1);
        fit(3, 30, "Water Height", "mm", 0.0305);
    }
    void fit(int n, int code, const char* name, const char* units, double cal_gain) {
        record_.set_channel(n, "probe", code);
        record_.set_channel(n, "long", name);
        record_.set_channel(n, "units", units);
        record_.set_channel(n, "modes", 0x01);
        record_.set_channel(n, "calgain", cal_gain);
        record_.set_channel(n, "sclgain", 1.0);
    }
};

TEST_F(PanelsTest, StartConditionPanelActsOnWhatCodePutsInIt) {
    StartConditionWidget panel(record_, probes_);
    ASSERT_EQ(panel.channel_list()->count(), 3);
    EXPECT_EQ(panel.channel_list()->itemText(0), "No Condition");
    EXPECT_TRUE(panel.above()->isChecked());
    panel.channel_list()->setCurrentIndex(2); // as if chosen: encodes at once
    EXPECT_EQ(panel.units_label()->text(), "mm");
    EXPECT_EQ(quint8(record_.bytes("startcond")[0]), 0x80 | 0x20 | 2);
    panel.enter_value(500);
    const QByteArray at500 = record_.bytes("startcond");
    panel.below()->setChecked(true);
    EXPECT_EQ(quint8(record_.bytes("startcond")[0]), 0x80 | 2);
    EXPECT_EQ(record_.bytes("startcond").mid(1), at500.mid(1));
    // A new panel decodes what this one stored.
    StartConditionWidget again(record_, probes_);
    EXPECT_EQ(again.channel_list()->currentIndex(), 2);
    EXPECT_TRUE(again.below()->isChecked());
    EXPECT_NEAR(again.value_box()->value(), 500, 0.05);
    // Typing alone encodes nothing; leaving the box does.
    again.value_box()->setValue(900);
    EXPECT_EQ(record_.bytes("startcond").mid(1), at500.mid(1));
    emit again.value_box()->editingFinished();
    EXPECT_NE(record_.bytes("startcond").mid(1), at500.mid(1));
    // The units label's click shows the bytes.
    QTest::mouseClick(again.units_label(), Qt::LeftButton);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].title, "Start Condition Window");
    again.resize(320, 110);
    save_shot(again.grab(), "start_condition_editor");
}

TEST_F(PanelsTest, AlarmPanelActsOnWhatCodePutsInIt) {
    AlarmSelectWidget panel(record_, probes_, alarm_channels(record_), 2);
    panel.load();
    EXPECT_EQ(panel.findChild<QLabel*>("Label1")->text(), "Alarm 2");
    EXPECT_EQ(panel.check(1)->text(), "Pager");
    EXPECT_EQ(panel.check(2)->text(), "Siren");
    EXPECT_FALSE(panel.value_box()->isEnabled()); // "No Alarm"
    EXPECT_FALSE(panel.check(1)->isEnabled());
    EXPECT_TRUE(panel.check(4)->isChecked());
    EXPECT_FALSE(panel.check(4)->isEnabled()); // its own mask box stays ticked
    EXPECT_TRUE(panel.check(9)->isHidden());
    panel.value_box()->setValue(18.5);
    panel.channel_list()->setCurrentIndex(1);
    EXPECT_TRUE(panel.value_box()->isEnabled());
    EXPECT_EQ(panel.editor().data()[0] & 0x9F, 0x80);
    EXPECT_EQ(panel.units_label()->text(), "C");
    panel.check(1)->setChecked(true); // ticked from code: encoded as a click is
    EXPECT_EQ(panel.editor().data()[3], 0x80 | 0x02);
    EXPECT_FALSE(panel.check(10)->isHidden()); // an output on a logger with alarm reset
    panel.check(10)->setChecked(true);
    EXPECT_EQ(quint8(record_.bytes("alarmdir")[0]), 0x00);
    panel.less()->setChecked(true);
    // The thermistor's count rises as it cools: "Less Than" is above in counts.
    EXPECT_EQ(panel.editor().data()[0] & 0x20, 0x20);
    panel.enter_value(5000); // out of range: refused, the bytes stay
    EXPECT_EQ(display_.boxes.back().title, "Out of range");
    EXPECT_EQ(panel.editor().data()[3], 0x80 | 0x02);
    panel.enter_value(20);
    panel.resize(300, 200);
    save_shot(panel.grab(), "alarm_condition_editor");
}

TEST_F(PanelsTest, ModeEditorRowFollowsItsEditor) {
    ModeSelectWidget row(1);
    int estimates = 0;
    row.editor().calculatestopdate = [&estimates] { ++estimates; };
    row.setup(record_, probes_);
    EXPECT_FALSE(row.isHidden());
    EXPECT_TRUE(row.box(ModeBox::Point)->isChecked());
    row.box(ModeBox::Average)->setChecked(true);
    EXPECT_EQ(estimates, 1);
    EXPECT_TRUE(row.editor().box(ModeBox::Average).ticked);
    ModeSelectWidget none(2); // no probe on channel 2
    none.setup(record_, probes_);
    EXPECT_TRUE(none.isHidden());
}

TEST(MenulibTest, ReturnsTheEntryChosen) {
    Menulib menu;
    EXPECT_FALSE(menu.showmenu({}));
    EXPECT_EQ(menu.chosen(), 0);
    // Choose the second of three entries once the menu is up.
    QStringList shown;
    QTimer::singleShot(50, [&] {
        QMenu* m = menu.menu();
        ASSERT_TRUE(m);
        for (QAction* a : m->actions())
            shown << a->text();
        m->setActiveAction(m->actions()[1]);
        QTest::keyClick(m, Qt::Key_Return);
    });
    EXPECT_FALSE(menu.showmenu({"mm", "cm", "m"})); // no selection text: false
    EXPECT_EQ(shown, (QStringList{"mm", "cm", "m"}));
    EXPECT_EQ(menu.chosen(), 2);
    QTimer::singleShot(50, [&] { QTest::keyClick(menu.menu(), Qt::Key_Escape); });
    EXPECT_FALSE(menu.showmenu({"mm", "cm"}, "cm"));
    EXPECT_EQ(menu.chosen(), 0);
    QTimer::singleShot(50, [&] {
        menu.menu()->setActiveAction(menu.menu()->actions()[0]);
        QTest::keyClick(menu.menu(), Qt::Key_Return);
    });
    EXPECT_TRUE(menu.showmenu({"mm", "cm"}, "mm"));
    EXPECT_EQ(menu.chosen(), 1);
}

} // namespace
} // namespace zelk::test
