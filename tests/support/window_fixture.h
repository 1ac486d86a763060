// The main window over a started App, offscreen; message boxes are recorded instead of shown.
#pragma once

#include "front/front_openers_ui.h"
#include "front/main_window.h"
#include "front_fixture.h"
#include "link/link_openers_ui.h"
#include "link/tcp_window.h"
#include "link/usb_window.h"
#include "window_helpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace zelk::test {

class WindowTest : public FrontTest {
  protected:
    explicit WindowTest(bool real_clock = false) : FrontTest(real_clock) {
        register_front_openers(openers());
        register_link_openers(openers());
        link_context().hooks.release_usb_control = [] { release_zelk_usb_control(); };
        link_context().hooks.release_tcp_control = [] { release_zelk_tcp_control(); };
        // The shipped options open the assistant at the first activation.
        option("assistant", false);
    }
    ~WindowTest() override {
        close_all_windows(window.get());
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MainWindow& open_window(bool show = true) {
        window = std::make_unique<MainWindow>();
        window->box_presenter = [this](const QByteArray& text, const QByteArray& title,
                                       MessageIcon icon) {
            boxes.push_back({text, title, icon});
        };
        if (show) {
            window->show();
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        return *window;
    }

    // The input boxes under `root` that have neither a label as buddy nor an accessible name.
    static QStringList unlabelled_inputs(QWidget* root) {
        QList<QWidget*> inputs;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                               qobject_cast<QComboBox*>(w) || qobject_cast<QTableWidget*>(w) ||
                               qobject_cast<QPlainTextEdit*>(w);
            // The line edits inside spin boxes and lists belong to their owner.
            if (!input || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            inputs << w;
        }
        QStringList missing;
        for (QWidget* w : inputs) {
            bool labelled = !w->accessibleName().isEmpty();
            for (QLabel* label : root->findChildren<QLabel*>())
                labelled = labelled || label->buddy() == w;
            if (!labelled) missing << w->metaObject()->className() + (":" + w->objectName());
        }
        return missing;
    }

    std::unique_ptr<MainWindow> window;
    std::vector<RecordingDisplay::Box> boxes;
};

} // namespace zelk::test
