// Saves a rendered window to $ZELK7_SHOTS_DIR when set, so a person can look at it.
#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>

namespace zelk::test {

inline void save_shot(const QPixmap& picture, const QString& name) {
    const QString dir = qEnvironmentVariable("ZELK7_SHOTS_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    picture.save(dir + "/" + name + ".png");
}

} // namespace zelk::test
