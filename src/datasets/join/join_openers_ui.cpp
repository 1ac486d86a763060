#include "datasets/join/join_openers_ui.h"

#include "app/folders.h"
#include "app/openers.h"
#include "app/window_entry.h"
#include "datasets/join/join_window.h"
#include "datasets/join/splice_window.h"

#include <QVariant>

namespace zelk {

void register_join_openers(Openers& o) {
    // Both open with the program folder current, as every window does.
    o.set("new_zelk_join", window_entry([] {
              set_folder_exe();
              return open_new_zelk_join();
          }));
    o.set("zelk_splice", window_entry([] {
              set_folder_exe();
              return open_zelk_splice();
          }));
}

} // namespace zelk
