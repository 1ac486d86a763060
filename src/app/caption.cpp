#include "app/caption.h"

#include "build_version.h"

namespace zelk {

QString getversion() {
    return QStringLiteral(ZELK_BUILD_VERSION);
}

QString main_caption(const QString& version) {
    const qsizetype first = version.indexOf('.');
    const qsizetype second = first < 0 ? -1 : version.indexOf('.', first + 1);
    const QString shown = second < 0 ? QString() : version.left(second);
    return QStringLiteral("Zelk7 (ZiziZez Data Management Program for Windows7)   Ver ") + shown;
}

} // namespace zelk
