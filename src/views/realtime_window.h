// The real-time display zelk_realtime ("Real Time Display"): one live gauge per fitted channel,
// refreshed from the connected logger every rtrefresh seconds, a status line with the sample
// count and alarm state, and the alarm pop-ups as the alarm outputs trigger and clear. Thin
// over RealtimeDisplay (realtime_display.h).
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "views/realtime_display.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QShortcut;
class QTabWidget;

namespace zelk {

class BarGuage;

class ZelkRealtime final : public QWidget, private RealtimeView {
    Q_OBJECT
  public:
    // `record` is the connected logger's registry pair; `probes` the probe catalogue.
    ZelkRealtime(RegistryRecord record, dbf::Table& probes, bool diag_rt,
                 RealtimeLink link = default_realtime_link(),
                 std::unique_ptr<Ticker> ticker = make_ticker());
    ~ZelkRealtime() override;

    RealtimeDisplay& display() { return *display_; }
    const QList<BarGuage*>& gauges() const { return gauges_; }
    QTabWidget* tabs() const { return tabs_; }
    QString status_line() const;
    // Clicks the status line.
    void click_status_line();
    // The "Command3" button: writes the window as an HTML page; its path, empty on failure.
    QString write_html();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // RealtimeView.
    void set_status_line(const QByteArray& text) override;
    void redraw() override;
    void open_alarm(int output, const QByteArray& alarm_text) override;
    void close_alarm(int output) override;
    void close_window() override;

    void build_gauges(const RegistryRecord& record, dbf::Table& probes, bool diag_rt);
    void bind_style_keys();

    std::unique_ptr<RealtimeDisplay> display_;
    QList<BarGuage*> gauges_;
    QTabWidget* tabs_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* html_ = nullptr;
    QList<QShortcut*> keys_;
    bool closing_ = false;
    // Handlers of this window on the stack (a read lets events through, and a message box or a
    // lost link may close the window meanwhile): it is deleted only once none is.
    int busy_ = 0;
    bool delete_when_idle_ = false;
    friend class BusyWindow;
};

// Opens the window for the connected logger's record (the shared tables' master on it) unless
// one is open; nothing when the registry or the catalogue is not open.
ZelkRealtime* open_zelk_realtime();
ZelkRealtime* find_zelk_realtime();
void close_zelk_realtime();

} // namespace zelk
