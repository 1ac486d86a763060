/*
 * Grants a repaint at once or returns the wait, keeping one request held until painted() clears
 * it.
 */
#include "views/repaint_throttle.h"

namespace zelk {

qint64 RepaintThrottle::request(qint64 now_ms) {
    if (held_) return -1;
    if (!ever_ || now_ms - last_ >= interval_) {
        painted(now_ms);
        return 0;
    }
    held_ = true;
    // Painted at 100 and asked at 115 with an interval of 40, this gives 25.
    return last_ + interval_ - now_ms;
}

void RepaintThrottle::painted(qint64 now_ms) {
    last_ = now_ms;
    ever_ = true;
    held_ = false;
}

} // namespace zelk
