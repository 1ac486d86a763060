// Keeps a live view from redrawing more often than every 40 ms, however fast readings come: a
// request inside the interval is held and served once the interval has passed.
#pragma once

#include <QtGlobal>

namespace zelk {

inline constexpr qint64 kRepaintIntervalMs = 40;

class RepaintThrottle {
  public:
    explicit RepaintThrottle(qint64 interval_ms = kRepaintIntervalMs) : interval_(interval_ms) {}

    // A repaint is wanted at `now_ms`: 0 means paint now (and it counts as painted), otherwise
    // the milliseconds to wait before painting; a request already held returns -1 (nothing new
    // to arrange).
    qint64 request(qint64 now_ms);
    // The held request is served now.
    void painted(qint64 now_ms);
    bool held() const { return held_; }

  private:
    qint64 interval_;
    qint64 last_ = 0;
    bool ever_ = false;
    bool held_ = false;
};

} // namespace zelk
