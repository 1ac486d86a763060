// Helpers of the window tests: the tear-down that leaves no window behind, and a button
// pressed by its caption as the user presses it.
#pragma once

#include "test_helpers.h"

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace zelk::test {

// Every top-level window but `keep` closed, what the closing posted handled and the windows
// that delete themselves on closing gone, so the next test starts without them.
inline void close_all_windows(const QWidget* keep = nullptr) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != keep) w->close();
    settle();
}

// A click on `b`, the button captioned `caption`; the test fails where there is no such button
// or, when `enabled`, where it is greyed out (it would ignore the click).
inline void click_button(QPushButton* b, const QString& caption, bool enabled = true) {
    ASSERT_TRUE(b) << caption.toStdString();
    if (enabled) {
        ASSERT_TRUE(b->isEnabled()) << caption.toStdString();
    }
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace zelk::test
