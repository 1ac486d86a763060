// The six pages of the Logger Control window: captions and help contexts.
#pragma once

#include <QByteArray>

#include <array>

namespace zelk {

struct ControlPageInfo {
    int number; // 1-6: Page1 .. Page6
    const char* caption;
    int help_context;
};

inline constexpr std::array<ControlPageInfo, 6> kControlPages = {{
    {1, "Logger Status", 224},
    {2, "Start Logger", 229},
    {3, "Download", 240},
    {4, "Channel and Probe Setup", 242},
    {5, "Alarm Conditions", 255},
    {6, "Pager", 256},
}};
inline constexpr int kControlHelpContext = 154;   // the window
inline constexpr int kPageFrameHelpContext = 101; // its page frame
inline constexpr char kControlCaption[] = "Logger Control";

// The Alarm Conditions and Pager pages serve only a logger with alarm outputs: a record whose
// alarm names are both blank has them disabled.
bool alarm_pages_enabled(const QByteArray& alarm1name, const QByteArray& alarm2name);

} // namespace zelk
