// The logic of the window `zelk_factory` ("Factory"): the production bench's tools for the
// logger on the cable. Each runs inside its button's handler.
//
// Where the window differs from a blind copy of the old one:
// - "Logger Started" and "Finished process" show only after the logger took the configuration
//   and was read again (or the download came in); otherwise the reason is shown;
// - a test start never throws away downloaded samples that no save holds: the connected
//   logger's dataset becomes a dataset of its own before its record pair goes.
#pragma once

#include <QByteArray>

namespace zelk {

inline constexpr char kFactoryCaption[] = "Factory";
inline constexpr qint64 kFactoryStatusMs = 1000;

// "Re-Connect": disconnects 3 and ConnectionLost; nothing connects again.
void factory_reconnect();

// "Test Start 1sec" / "Test Start 1min": the live record set to start at once with `period`
// seconds and the trip count advanced (255 is followed by 1), the configuration written (ten
// tries), the record pair and "Connected Logger.dbf" removed (unsaved samples kept first) and
// the logger read again by ConnectionMade. True when the logger took the configuration and
// was connected again.
bool factory_test_start(qint64 period);

// The trip count a start writes after `trips`.
qint64 next_trip(qint64 trips);

// "Check Data Graph" / "Check Data Values": the download of what the logger holds into the
// connected dataset, a saved copy under the default name, then a view (graph or values) of
// the samples. True when downloaded and saved.
enum class CheckView { Graph, Values };
bool factory_check_download(CheckView view);

// "Stop Logger & Zero Trips": the stop tool with trips 0 and start 0.
bool factory_stop_zero_trips();

// The status line: sys_status, green while connected, red otherwise.
struct FactoryStatus {
    QByteArray text;
    bool connected = false;
};
FactoryStatus factory_status();

} // namespace zelk
