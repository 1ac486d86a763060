// The logic of the station `start_on_connect` ("Start on Connect"): a batch of loggers started
// one after another as they are plugged in. An auto-start button runs the loop inside its
// handler: each pass pings "X" (unless another exchange holds the link); a logger that answers
// while none is connected is connected and started with the button's period; one that stops
// answering is dropped. The colour and the bell tell the technician what to do.
//
// Where the station differs from a blind copy of the old one: green ("unplug now") shows only
// when the logger took its start; a start that failed its ten tries turns the window red and
// rings the alarm, so a logger that is not logging is never unplugged as started. A connection
// that failed leaves the station waiting (orange) for the next answer.
#pragma once

#include <QByteArray>

#include <functional>

namespace zelk {

inline constexpr char kStartOnConnectCaption[] = "Start on Connect";

enum class StationColour { None, Orange, Yellow, Green, Red };
struct StationRgb {
    int r, g, b;
};
StationRgb station_rgb(StationColour colour);

class StartOnConnect {
  public:
    // The opening: any connected logger dropped (disconnects 3), bailout cleared.
    void open();

    // An auto-start button: passes until Stop (or a logger of a wrong type).
    void run(qint64 period);
    // One pass; false when the loop ends here (a logger of a wrong type was refused).
    bool pass(qint64 period);
    // "Stop": the loop ends after its current pass.
    void stop() { bailout_ = true; }
    bool bailout() const { return bailout_; }
    bool running() const { return running_; }

    StationColour colour() const { return colour_; }
    // The serial number of the last logger connected.
    const QByteArray& serial_label() const { return serial_; }
    // Told after every change of colour or label.
    std::function<void()> changed;

  private:
    void show(StationColour colour);
    bool start_logger(qint64 period);

    bool bailout_ = false;
    bool running_ = false;
    StationColour colour_ = StationColour::None;
    QByteArray serial_;
};

} // namespace zelk
