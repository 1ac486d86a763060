/*
 * Decides whether the alarm pages apply: one name with non-blank text suffices.
 */
#include "setup/control_pages.h"

namespace zelk {

bool alarm_pages_enabled(const QByteArray& alarm1name, const QByteArray& alarm2name) {
    return !alarm1name.trimmed().isEmpty() || !alarm2name.trimmed().isEmpty();
}

} // namespace zelk
