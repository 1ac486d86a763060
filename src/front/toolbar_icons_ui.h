// The pictures of the main toolbar's members. A picture file of the member's name (new.bmp,
// save_disable.bmp, ...) in the program folder's "icons" folder is used when present; otherwise
// a small drawing stands in.
#pragma once

#include "app/toolbar_state.h"

#include <QIcon>

namespace zelk {

QIcon toolbar_icon(ToolbarMember member);

// The program's icon: "zelk_icon.ico" (or ".png") of the program folder, else a drawing.
QIcon program_icon();

} // namespace zelk
