// The pictures of the USER-mode window's buttons: "download", "open", "display", "trend",
// "report", "values", "statistics", "graph", "export", "close", "start" and "calculate". A
// picture file of that name (.png or .bmp) in the program folder's "icons" folder is used
// when present; otherwise a small drawing stands in.
#pragma once

#include <QIcon>

namespace zelk {

QIcon user_picture(const char* name);

} // namespace zelk
