#include "datasets/join_windows_setup.h"

#include "datasets/join_window.h"
#include "datasets/splice_window.h"
#include "shell/folders.h"
#include "shell/openers.h"
#include "shell/window_entry.h"

#include <QVariant>

namespace zelk {

void install_join_windows() {
    Openers& o = openers();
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
