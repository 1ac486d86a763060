// A demonstration of the task editor and the task list over a temporary data folder with three
// tasks, for looking at them as a user would (QT_QPA_PLATFORM=xcb under an X server). The
// argument "list" opens the task list, anything else the editor.
#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "platform/dbf/table.h"
#include "tasks/task_editor_window.h"
#include "tasks/task_list_window.h"
#include "tasks/task_tables.h"
#include "test_environment.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    set_test_environment();
    QApplication qt(argc, argv);
    using namespace zelk;
    QTemporaryDir root;
    App session(AppPaths::under(root.path()));
    session.hooks.end_program = [] {};
    if (!install_missing_tables().ok) return 1;
    {
        dbf::Table options;
        if (!options.open(get_zelk_system_folder_path() + "options.dbf")) return 1;
        options.replace("new", dbf::Value(false));
        options.close();
    }
    zelk_set();
    zelk_public();
    if (!zelk_use()) return 1;
    Tables& t = *shared_tables();
    const struct {
        TaskConnection via;
        const char* name;
        const char* kind;
    } tasks[] = {
        {TaskConnection::Direct, "Cold store readings", "Read Realtime and Email"},
        {TaskConnection::Direct, "Weekly web page", "Update Dataset and FTP Last Period"},
        {TaskConnection::Tcp, "Pump house download", "Download Dataset and Export Monthly Files"},
    };
    for (const auto& task : tasks) {
        append_new_task(task.via, 1);
        t.replace("task", "name", QByteArray(task.name));
        t.replace("task", "task", QByteArray(task.kind));
        if (task.kind == QByteArrayView("Update Dataset and FTP Last Period")) {
            t.replace("task", "dataperiod", QByteArray("Last Full Week to Now"));
            t.replace("task", "xformat", QByteArray("HTML"));
            t.replace("task", "ftpto", QByteArray("ftp.example.com"));
            t.replace("task", "ftpuser", QByteArray("logger"));
            t.replace("task", "ftpfile", QByteArray("week.html"));
        }
    }
    // The editor's activation shows the row before the last one.
    if (argc > 1 && QByteArray(argv[1]) == "list")
        open_zelk_manual_task();
    else
        open_zelk_task();
    return qt.exec();
}
