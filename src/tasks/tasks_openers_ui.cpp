/*
 * Binds names to the task windows, the engine pass and the senders, unpacking each caller's
 * argument list and wrapping the result in a QVariant.
 */
#include "tasks/tasks_openers_ui.h"

#include "app/openers.h"
#include "app/window_entry.h"
#include "tasks/ftp_sender.h"
#include "tasks/mail_sender.h"
#include "tasks/task_editor_window.h"
#include "tasks/task_engine.h"
#include "tasks/task_list_window.h"

namespace zelk {

namespace {

QByteArray arg(const QVariantList& args, int i) {
    // An argument left out becomes an empty text, so a short list is not read past its end. Just
    // the upper bound is tested, so `i` must not be negative.
    return i < args.size() ? args[i].toByteArray() : QByteArray();
}

} // namespace

void register_tasks_openers(Openers& o) {
    o.set("zelk_task", window_entry([] { return open_zelk_task(); }));
    o.set("zelk_manual_task", window_entry([] { return open_zelk_manual_task(); }));
    // The pass hands nothing back, so the caller gets an invalid QVariant.
    o.set("revo_engine", [](const QVariantList&) {
        revo_engine();
        return QVariant();
    });
    o.set("revo_do_task", [](const QVariantList&) { return QVariant(revo_do_task()); });
    o.set("zelk_email", [](const QVariantList& a) {
        return QVariant(zelk_email(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4)));
    });
    // Five arguments are enough: the type then falls back to 2 and the file name to an empty
    // string.
    o.set("zelk_mime", [](const QVariantList& a) {
        return QVariant(zelk_mime(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4),
                                  a.size() > 5 ? a[5].toInt() : 2,
                                  a.size() > 6 ? a[6].toString() : QString()));
    });
    o.set("zelk_ftp", [](const QVariantList& a) {
        return QVariant(zelk_ftp(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3),
                                 a.size() > 4 ? a[4].toString() : QString()));
    });
}

} // namespace zelk
