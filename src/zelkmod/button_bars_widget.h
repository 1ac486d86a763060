// The second viewer's two button bars of picture buttons and its header status panel.
// loggerbuttons fetches data from a logger and shows it; databuttons opens dataset files and
// shows them; logger_status shows the chosen dataset's header and lets the logger ID, location
// and project be changed where the access level allows.
//
// Windows the bars open go by name through the App's openers ("valuesview", "drawgraph",
// "zelk2_realtime", "report", "export"); a name nobody registered is still under development.
#pragma once

#include <QFrame>
#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

namespace zelk {

class dl_process;
class lbutt;

class loggerbuttons final : public QWidget {
    Q_OBJECT
  public:
    // `process` is the host's dl_process1.
    loggerbuttons(dl_process& process, QWidget* parent = nullptr);
    lbutt *newdata = nullptr, *realtime = nullptr, *values = nullptr, *statistics = nullptr,
          *graph = nullptr, *reports = nullptr, *exporting = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    dl_process& process_;
};

class databuttons final : public QWidget {
    Q_OBJECT
  public:
    explicit databuttons(QWidget* parent = nullptr);
    lbutt *open = nullptr, *import = nullptr, *values = nullptr, *statistics = nullptr,
          *graph = nullptr, *reports = nullptr, *exporting = nullptr;
    void open_pressed();
};

class logger_status final : public QFrame {
    Q_OBJECT
  public:
    explicit logger_status(QWidget* parent = nullptr);
    // Every box from the chosen master1 record.
    void refresh();

    QLineEdit *type = nullptr, *firmware = nullptr, *serial = nullptr, *trips = nullptr,
              *log_status = nullptr, *period = nullptr, *total_samples = nullptr,
              *comment = nullptr, *location = nullptr, *project = nullptr, *last_started = nullptr,
              *log_time = nullptr, *start = nullptr, *stop = nullptr, *last_sync = nullptr;
    QPushButton* write_user = nullptr;     // "Write New User ID to Logger"
    QPushButton* write_location = nullptr; // "Write New Location to Logger"
    QPushButton* write_project = nullptr;  // "Write New Project to Logger"

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QByteArray stored_user_, stored_location_, stored_project_;
};

// The bars' shared actions: the values view, the graph and the picture buttons of both bars.
void open_module_window(const char* name, QWidget* parent);
void graph_pressed(QWidget* parent);
void reports_pressed(QWidget* parent);

} // namespace zelk
