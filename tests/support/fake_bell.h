// An alarm bell that notes what it was asked to do.
#pragma once

#include "views/alarm_popup.h"

#include <QStringList>

#include <utility>

namespace zelk::test {

class FakeBell final : public AlarmBell {
  public:
    void set_sound(const QString& wav_path) override { calls << "sound " + wav_path; }
    void set_default() override { calls << "default"; }
    void ring() override { calls << "ring"; }
    int rings() const { return int(calls.count("ring")); }
    QStringList take() { return std::exchange(calls, {}); }

    QStringList calls;
};

} // namespace zelk::test
