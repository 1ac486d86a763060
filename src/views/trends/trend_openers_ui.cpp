/*
 * Registers the trends window under one name with callbacks that hold no window pointer; raising
 * looks the window up anew and reports false when none is open.
 */
#include "views/trends/trend_openers_ui.h"

#include "app/openers.h"
#include "views/trends/trend_window.h"

namespace zelk {

void register_trends_openers(Openers& o) {
    o.set("zelk_trend",
          Openers::Entry{
              [](const QVariantList&) { return QVariant::fromValue<QObject*>(open_zelk_trend()); },
              [] { return find_zelk_trend() != nullptr; }, [] { close_zelk_trend(); },
              [] {
                  ZelkTrend* open = find_zelk_trend();
                  if (open) open->raise();
                  return open != nullptr;
              }});
}

} // namespace zelk
