// Dataset views as windows: the view openers installed, and every view window still open at the
// end of a test deleted with it.
#pragma once

#include "view_fixture.h"
#include "views/layouts/view_openers_ui.h"
#include "views/layouts/view_window.h"

#include "app/openers.h"

#include <QApplication>
#include <QPointer>

namespace zelk::test {

class ViewWindowsTest : public ViewTest {
  protected:
    ViewWindowsTest() { register_layouts_openers(openers()); }
    ~ViewWindowsTest() override {
        QList<QPointer<QWidget>> views;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ViewWindow*>(w)) views << w;
        for (const QPointer<QWidget>& w : views)
            delete w.data();
    }
};

} // namespace zelk::test
