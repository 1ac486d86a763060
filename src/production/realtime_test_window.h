// The window art_test, a test variant of the real-time display ("Real Time Display"): the same
// gauges, reads every rtrefresh seconds, key styles, alarm pop-ups and closing rules over
// RealtimeDisplay (views/realtime_display.h), but modal, at its designed size whatever the
// number of gauges, with minimise and maximise buttons and no status line: the texts of a read
// show nowhere, and a lost modem carrier brings the modem window forward without its text.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "views/realtime_display.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QShortcut;
class QTabWidget;

namespace zelk {

class BarGuage;

inline constexpr int kArtTestWidth = 728;
inline constexpr int kArtTestHeight = 470;

class ArtTest final : public QWidget, private RealtimeView {
    Q_OBJECT
  public:
    ArtTest(RegistryRecord record, dbf::Table& probes, bool diag_rt,
            RealtimeLink link = art_test_link(), std::unique_ptr<Ticker> ticker = make_ticker());
    ~ArtTest() override;

    // The real-time link without the modem window's status text.
    static RealtimeLink art_test_link();

    RealtimeDisplay& display() { return *display_; }
    const QList<BarGuage*>& gauges() const { return gauges_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* read_button() const { return read_; }
    QPushButton* restart_button() const { return restart_; }
    QPushButton* html_button() const { return html_; }
    // "Command3": the window as an HTML page; its path, empty on failure.
    QString write_html();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void set_status_line(const QByteArray&) override {}
    void redraw() override;
    void open_alarm(int output, const QByteArray& alarm_text) override;
    void close_alarm(int output) override;
    void close_window() override { close(); }

    std::unique_ptr<RealtimeDisplay> display_;
    QList<BarGuage*> gauges_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* restart_ = nullptr;
    QPushButton* html_ = nullptr;
    QList<QShortcut*> keys_;
    bool closing_ = false;
};

// Opens the window for the connected logger's record and returns when it has been closed (the
// Diagnostic window waits); nothing when the registry or the probe catalogue is not open.
// `on_open` runs once the window is up (tests drive it from there).
void run_art_test(const std::function<void(ArtTest&)>& on_open = {});

} // namespace zelk
