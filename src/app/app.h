// The program's one context: shared public state, folders, clock, the current byte transport,
// the shared tables and the window services the logic reports through.
//
// An App installs itself as the current one (zelk::app()) and its clock as the current clock
// for its lifetime, and puts back the previous ones when destroyed, so a test makes its own
// App over a temporary data root and never shares state with another test:
//
//     QTemporaryDir root;
//     App app(AppPaths::under(root.path()));
//
// Apps nest (the innermost is current) and are destroyed in reverse order of creation.
#pragma once

#include "app/environment.h"
#include "app/table_access.h"
#include "platform/clock.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace zelk {

struct Publics;        // app/publics.h
class SerialTransport; // link/serial_transport.h
class StatusDisplay;
class Dialogs;

enum class TransportKind { None, Usb, Serial, Tcp };

struct AppPaths {
    QString data_root;   // the folder holding "ZELK7"; no trailing "/"
    QString program_dir; // folder_exe; ends in "/"

    // $ZELK7_ROOT or the user's data folder; $ZELK7_PROGRAM_DIR or the executable's folder.
    static AppPaths from_environment();
    // A data root of a test; the program folder as from the environment unless given.
    static AppPaths under(const QString& data_root, const QString& program_dir = {});
};

enum class ToolbarMember; // app/toolbar_state.h

// What the ground asks of the top layer: a press of a main toolbar member and the end of the
// event loop. Set by install_all (front/install_all.h); a test sets what it needs.
struct AppHooks {
    // A press of a toolbar member in code; false when it is not available.
    std::function<bool(ToolbarMember)> press_toolbar;
    // Ends the event loop once zelk_shutdown is done.
    std::function<void()> end_program;
    // Told by zelk_shutdown before the tables close: a task run under way ends its log row.
    std::function<void()> end_task_run;

    template <class Visit> void visit(Visit&& v) const {
        v("AppHooks::press_toolbar", bool(press_toolbar));
        v("AppHooks::end_program", bool(end_program));
        v("AppHooks::end_task_run", bool(end_task_run));
    }
};

class App {
  public:
    explicit App(AppPaths paths = AppPaths::from_environment(),
                 std::unique_ptr<Clock> clock = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

  private:
    // Apart from the App, so that app.h does without publics.h, which changes often.
    std::unique_ptr<Publics> publics_;

  public:
    Publics& publics;
    AppHooks hooks;
    // Date and time format, hidden deleted records, diagnostic keys (zelk_set).
    Environment environment;

    // The current byte transport and its kind; changed only by the transport switch
    // (link/transport_switch.h) and the windows that choose a transport.
    std::shared_ptr<SerialTransport> transport;
    TransportKind transport_kind = TransportKind::None;

    const AppPaths& paths() const { return paths_; }
    Clock& clock() { return *clock_; }

    // The shared open tables: the DBF tables of app/tables.h once start-up has installed
    // them (set_tables), an empty MemoryTables until then.
    TableAccess& tables() { return *tables_; }
    void set_tables(std::unique_ptr<TableAccess> tables);

    // The window services; a NullStatusDisplay until the main window sets itself (not owned;
    // nullptr puts the null display back).
    StatusDisplay& display() { return *display_; }
    void set_display(StatusDisplay* display);

    // The questions asked of the user; a NullDialogs (first button) until the windows set
    // theirs (not owned; nullptr puts the null one back).
    Dialogs& dialogs() { return *dialogs_; }
    void set_dialogs(Dialogs* dialogs);

    // Run-wide objects of the layers above (the equation evaluator, say), made on first use and
    // destroyed with the App, so that each test's App has its own. T needs a constructor
    // taking no arguments.
    template <class T> T& service() {
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

  private:
    AppPaths paths_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<TableAccess> tables_;
    std::unique_ptr<StatusDisplay> null_display_;
    StatusDisplay* display_ = nullptr;
    std::unique_ptr<Dialogs> null_dialogs_;
    Dialogs* dialogs_ = nullptr;
    App* previous_app_ = nullptr;
    Clock* previous_clock_ = nullptr;
    // Last, so that the services go first.
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

// The current App. Calling it while no App exists is a programming error and stops the program.
App& app();
bool has_app();

} // namespace zelk
