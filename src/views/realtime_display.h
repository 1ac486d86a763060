// The real-time display's behaviour apart from its window (zelk_realtime): the read cycle every
// rtrefresh seconds, the retry count and its closing rule, the status line, the alarm pop-ups it
// opens and closes, and the focus rule.
//
// Reads never overlap: a read is skipped while another exchange holds the link
// (comm_port_in_use) or while this display's own read is still running, and none starts once
// the link is lost (sys_connected false). The timer handler switches its timer off while it
// runs and on again at its end.
#pragma once

#include "logger_model/registry_record.h"
#include "views/ticker.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace zelk {

// What the display asks of its window. close_window() may delete the display, at once or
// later; the display touches nothing of itself after a call that may have done so.
class RealtimeView {
  public:
    virtual ~RealtimeView() = default;
    virtual void set_status_line(const QByteArray& text) = 0;
    // Redraws the window and its gauges from the real-time values.
    virtual void redraw() = 0;
    // The pop-up of alarm output 1 or 2 (alarm1, alarm2).
    virtual void open_alarm(int output, const QByteArray& alarm_text) = 0;
    virtual void close_alarm(int output) = 0;
    virtual void close_window() = 0;
};

struct RealtimeLink {
    // One real-time read of the connected logger through the command runner (three tries);
    // by default CommandRead with the status text "Downloading Realtime Data".
    std::function<bool()> read;
    // True when a modem link's carrier has dropped; unset: the line state is not known.
    std::function<bool()> carrier_lost;
    // After a modem carrier loss: tells the modem window (zelk_modem) when it is open.
    std::function<void()> modem_connection_lost;
    // The store's ConnectionLost by default.
    std::function<void()> connection_lost;
};
RealtimeLink default_realtime_link();
inline constexpr char kRealtimeReadText[] = "Downloading Realtime Data";

class RealtimeDisplay {
  public:
    // `record` is the connected logger's registry pair (master positioned on it).
    RealtimeDisplay(RealtimeView& view, RegistryRecord record,
                    RealtimeLink link = default_realtime_link(),
                    std::unique_ptr<Ticker> ticker = make_ticker());
    ~RealtimeDisplay();
    RealtimeDisplay(const RealtimeDisplay&) = delete;
    RealtimeDisplay& operator=(const RealtimeDisplay&) = delete;

    // The window became the active window: the alert ends, a read runs at once, and the timer
    // runs every rtrefresh seconds (not at all for 0).
    void activated();
    // The window stopped being the active window. Unless a pop-up has just been opened or
    // closed, the timer stops and true is returned: the window closes.
    bool focus_lost();
    // One read cycle (the timer's tick, the activation's first read).
    void read_cycle();
    // A click on the status line: timer on again and a redraw, so a new display style shows.
    void status_line_clicked();
    // The window closes: the timer stops and the status bar shows the link status again.
    void closing();

    int retry() const { return retry_; }
    bool alarm_open(int output) const { return output == 1 ? alarm1_ : alarm2_; }
    bool alarmalert() const { return alarmalert_; }
    bool reading() const { return reading_; }
    Ticker& ticker() { return *ticker_; }

  private:
    void tick();
    void start_timer();
    void read_failed();
    void read_succeeded(const std::shared_ptr<bool>& alive);

    RealtimeView& view_;
    RegistryRecord record_;
    RealtimeLink link_;
    std::unique_ptr<Ticker> ticker_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int retry_ = 0;
    bool alarm1_ = false, alarm2_ = false;
    bool alarmalert_ = false;
    bool reading_ = false;
    bool closed_ = false;
};

} // namespace zelk
