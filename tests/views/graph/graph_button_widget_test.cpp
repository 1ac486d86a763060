// The legend button alone, offscreen: its start values, the trimmed lines, the two looks, and
// that a click on either line, on the page or on the face, or Space, asks for the switch of its
// channel exactly once.
#include "test_helpers.h"
#include "views/graph/graph_legend.h"
#include "views/graph/graph_legend_widget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

TEST(GraphButtonTest, LinesLookAndClicks) {
    GraphButton b;
    EXPECT_EQ(b.color(), 255);
    EXPECT_EQ(b.decplaces(), 3);
    EXPECT_TRUE(b.textline1().isEmpty());
    EXPECT_TRUE(b.textline2().isEmpty());
    EXPECT_EQ(b.lineWidth(), 2);
    ASSERT_TRUE(b.findChild<QWidget*>("gbp"));
    b.set_channel(4);
    b.set_textline1("  Level:PNT ");
    b.Refresh();
    EXPECT_EQ(b.line1()->text(), "Level:PNT");
    EXPECT_TRUE(b.line2()->text().isEmpty()); // an empty second line stays empty
    b.set_textline2(" 12.500 m ");
    b.Refresh();
    EXPECT_EQ(b.line2()->text(), "12.500 m");

    b.set_shown(true);
    EXPECT_EQ(b.frameShadow(), QFrame::Sunken);
    EXPECT_EQ(b.line2()->palette().color(QPalette::Window), colour_of(255));
    b.set_shown(false);
    EXPECT_EQ(b.frameShadow(), QFrame::Raised);
    EXPECT_EQ(b.line1()->palette().color(QPalette::Window), QColor(192, 192, 192));

    b.resize(100, 40);
    b.show();
    settle();
    QSignalSpy pushed(&b, &GraphButton::pushed);
    QTest::mouseClick(b.line2(), Qt::LeftButton);
    QTest::mouseClick(b.line1(), Qt::LeftButton);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(b.findChild<QWidget*>("gbp"), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(b.line2(), Qt::RightButton); // the other buttons switch nothing
    b.setFocus();
    QTest::keyClick(&b, Qt::Key_Space);
    ASSERT_EQ(pushed.count(), 5);
    for (const QList<QVariant>& args : pushed)
        EXPECT_EQ(args.value(0).toInt(), 4);
}

} // namespace
} // namespace zelk::test
