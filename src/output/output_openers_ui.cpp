#include "output/output_openers_ui.h"

#include "app/folders.h"
#include "app/openers.h"
#include "app/window_entry.h"
#include "output/export_window.h"

namespace zelk {

void register_output_openers(Openers& o) {
    o.set("zelk_export", window_entry([] {
              set_folder_exe();
              return open_zelk_export();
          }));
}

} // namespace zelk
