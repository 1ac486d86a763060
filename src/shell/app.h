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

#include "platform/clock.h"
#include "shell/environment.h"
#include "shell/publics.h"
#include "shell/table_access.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace zelk {

class SerialTransport; // link/serial_transport.h
class SerialPortControl;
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

// Calls into subsystems that are built later. Each is optional: an unset hook is skipped.
struct AppHooks {
    // Makes a byte transport of the given kind (the link layer). The App owns the result as
    // the current transport; the factory may hand out a long-lived instance it shares.
    std::function<std::shared_ptr<SerialTransport>(TransportKind)> make_transport;
    // ConnectionMade of the dataset store: reads the logger over the current transport once a
    // connect action has opened it.
    std::function<void()> ConnectionMade;
    // ConnectionLost of the dataset store (acts at its fourth consecutive call).
    std::function<void()> ConnectionLost;
    // usb_close of the USB driver wrapper: closes the cable of usb_handle.
    std::function<void()> usb_close;
    // Sets up the main window's serial-port control again; returns the new commok.
    std::function<bool()> init_serial_port;
    // Evaluates an equation text over the equation context (x, a, b, co, cg, so, sg, ...) of
    // the publics and returns its value. On a fault the evaluator reports it and returns x.
    std::function<double(const QByteArray& text)> evaluate;
    // check_for_tmp_files of the logger model (zelk_use runs it last, program folder current).
    std::function<bool()> check_for_tmp_files;
    // Ends the event loop once zelk_shutdown is done; QCoreApplication::quit when unset.
    std::function<void()> end_program;
};

class App {
  public:
    explicit App(AppPaths paths = AppPaths::from_environment(),
                 std::unique_ptr<Clock> clock = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Publics publics;
    AppHooks hooks;
    // Date and time format, hidden deleted records, diagnostic keys (zelk_set).
    Environment environment;

    // The current byte transport and its kind; changed only by the transport switch
    // (shell/transport_switch.h) and the windows that choose a transport.
    std::shared_ptr<SerialTransport> transport;
    TransportKind transport_kind = TransportKind::None;

    // The main window's serial-port control, when there is one (not owned).
    SerialPortControl* serial_port = nullptr;

    const AppPaths& paths() const { return paths_; }
    Clock& clock() { return *clock_; }

    // The shared open tables: the DBF tables of shell/tables.h once start-up has installed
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
