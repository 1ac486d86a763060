#include "app/app.h"

#include "app/dialogs.h"
#include "app/folders.h"
#include "app/memory_tables.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>
#include <QtGlobal>

namespace zelk {

namespace {
App* g_app = nullptr;
}

AppPaths AppPaths::from_environment() {
    return {default_data_root(), default_program_dir()};
}

AppPaths AppPaths::under(const QString& data_root, const QString& program_dir) {
    AppPaths paths;
    paths.data_root = QDir::cleanPath(QDir::fromNativeSeparators(data_root));
    // cleanPath keeps the slash of a bare root, so "/" becomes an empty text here.
    while (paths.data_root.endsWith('/'))
        paths.data_root.chop(1);
    paths.program_dir =
        program_dir.isEmpty() ? default_program_dir() : with_trailing_slash(program_dir);
    return paths;
}

// Members are built in the order of the class: publics_ must stay declared before publics, and
// each null_ owner before the pointer taken from it.
App::App(AppPaths paths, std::unique_ptr<Clock> clock)
    : publics_(std::make_unique<Publics>()), publics(*publics_), paths_(std::move(paths)),
      clock_(clock ? std::move(clock) : std::make_unique<SystemClock>()),
      tables_(std::make_unique<MemoryTables>()),
      null_display_(std::make_unique<NullStatusDisplay>()), display_(null_display_.get()),
      null_dialogs_(std::make_unique<NullDialogs>()), dialogs_(null_dialogs_.get()) {
    // Saved and set before set_folder_paths, so code it calls already finds this App and its
    // clock.
    previous_app_ = g_app;
    g_app = this;
    previous_clock_ = set_current_clock(clock_.get());
    set_folder_paths(publics);
}

App::~App() {
    // Out of order, the inner App would later restore a pointer to a destroyed one.
    Q_ASSERT_X(g_app == this, "App", "Apps must be destroyed in reverse order of creation");
    set_current_clock(previous_clock_);
    g_app = previous_app_;
}

void App::set_tables(std::unique_ptr<TableAccess> tables) {
    tables_ = tables ? std::move(tables) : std::make_unique<MemoryTables>();
}

void App::set_display(StatusDisplay* display) {
    display_ = display ? display : null_display_.get();
}

void App::set_dialogs(Dialogs* dialogs) {
    dialogs_ = dialogs ? dialogs : null_dialogs_.get();
}

App& app() {
    if (!g_app) qFatal("zelk::app() called while no App exists");
    return *g_app;
}

bool has_app() {
    return g_app != nullptr;
}

} // namespace zelk
