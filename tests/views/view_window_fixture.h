// Dataset views as windows: the view openers installed, and every view window still open at the
// end of a test deleted with it.
#pragma once

#include "view_fixture.h"
#include "views/view_opener.h"
#include "views/view_window.h"

#include <QApplication>
#include <QPointer>

namespace zelk::test {

class ViewWindowsTest : public ViewTest {
  protected:
    ViewWindowsTest() { install_view_windows(); }
    ~ViewWindowsTest() override {
        QList<QPointer<QWidget>> views;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ViewWindow*>(w)) views << w;
        for (const QPointer<QWidget>& w : views)
            delete w.data();
    }
};

} // namespace zelk::test
