/*
 * Registers the second viewer's window openers by name. Those made by opening() go ahead when the
 * work table is open, take the first argument as the parent widget and hand the window back as a
 * QObject* in a QVariant; otherwise the user sees a message and the caller gets a null pointer.
 * The entry zelk2_main parts from this: with the table closed it tries to start the separate
 * program.
 */
#include "zelkmod/zelkmod_openers_ui.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/openers.h"
#include "app/status_display.h"
#include "zelkmod/graph_window.h"
#include "zelkmod/report_writer_window.h"
#include "zelkmod/values_report_window.h"
#include "zelkmod/values_view_window.h"
#include "zelkmod/zelk2_export_window.h"
#include "zelkmod/zelk2_main_window.h"
#include "zelkmod/zelk2_module.h"
#include "zelkmod/zelk2_realtime_window.h"

#include <QDir>
#include <QProcess>
#include <QWidget>

namespace zelk {

namespace {

// An empty list yields an invalid QVariant and so a null pointer, and an object that is no widget
// also becomes null: the window then gets no parent.
QWidget* parent_of(const QVariantList& args) {
    return qobject_cast<QWidget*>(args.value(0).value<QObject*>());
}

// The viewer started in this program: its work table is open.
bool viewer_started() {
    if (zelk2().dataset.is_open()) return true;
    app().display().message_box("The second viewer runs as its own program, Zelk2.", "Zelk2",
                                MessageIcon::Information);
    return false;
}

template <class Open> Openers::Run opening(Open open) {
    return [open](const QVariantList& args) -> QVariant {
        if (!viewer_started()) return QVariant::fromValue<QObject*>(nullptr);
        return QVariant::fromValue<QObject*>(open(parent_of(args)));
    };
}

// Zelk2 beside this program; false when it cannot be started.
bool start_zelk2_program() {
    const QString program = QDir(get_zelk_program_folder_path()).filePath("Zelk2");
    if (QProcess::startDetached(program, {})) return true;
    app().display().message_box("Zelk2 could not be started.", "Zelk2", MessageIcon::Warning);
    return false;
}

} // namespace

void register_zelkmod_openers(Openers& o) {
    o.set("valuesview", opening([](QWidget* p) { return valuesview::open(p); }));
    o.set("values_report", opening([](QWidget* p) { return values_report::open(p); }));
    o.set("report", opening([](QWidget* p) { return report::open(p); }));
    o.set("export", opening([](QWidget* p) { return zelk2_export::open(p); }));
    o.set("drawgraph", opening([](QWidget* p) { return drawgraph::open(p); }));
    // The window lives on the stack and ends with this scope, so null is returned after a normal
    // run too.
    o.set("zelk2_realtime", opening([](QWidget* p) -> QObject* {
              zelk2_realtime window(p);
              window.exec();
              return nullptr;
          }));
    o.set("zelk2_main", [](const QVariantList&) -> QVariant {
        if (!zelk2().dataset.is_open()) {
            start_zelk2_program();
            return QVariant::fromValue<QObject*>(nullptr);
        }
        auto* w = new zelk2_main;
        // Nothing here owns the window, which is made without a parent: closing it deletes it, and
        // a pointer kept by the caller then dangles.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return QVariant::fromValue<QObject*>(w);
    });
}

} // namespace zelk
