#pragma once
#include <QString>

namespace zelk {

// The program's version text, four numbers joined by points (from the build).
QString getversion();

// Main window caption before the start-up steps have run.
inline constexpr const char* kStartCaption = "ZiziZez7 Data Management Program";

// Caption once the version is known: the version is cut before its second point,
// and a version with fewer than two points shows as nothing after "Ver ".
QString main_caption(const QString& version);

} // namespace zelk
