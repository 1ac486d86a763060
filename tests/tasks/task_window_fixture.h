// A task test with the task openers registered and the windows closed at its end, and the
// editor's controls driven as a user would: child, click, type and choose by object name.
#pragma once

#include "app/openers.h"
#include "task_fixture.h"
#include "tasks/task_editor_window.h"
#include "tasks/tasks_openers_ui.h"
#include "window_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zelk::test {

class TaskWindowFixture : public TaskTest {
  protected:
    TaskWindowFixture() { register_tasks_openers(openers()); }
    ~TaskWindowFixture() override { close_all_windows(); }
    template <class W> static W* child(QWidget* w, const char* name) {
        W* c = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    static void click(QWidget* w, const char* name) {
        QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton);
    }
    static void type(QWidget* w, const char* name, const QString& text) {
        QLineEdit* box = child<QLineEdit>(w, name);
        box->setText(text);
        box->setModified(true);
        emit box->editingFinished();
    }
    static void choose(QWidget* w, const char* name, const QString& text) {
        QComboBox* box = child<QComboBox>(w, name);
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    TaskEditorWindow* editor() {
        TaskEditorWindow* w = open_zelk_task();
        QApplication::processEvents();
        return w;
    }
};

} // namespace zelk::test
