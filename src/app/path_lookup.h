// File look-ups that ignore letter case. Registries and dataset files come from Windows, where
// file names ignore case; on Linux a name stored in one case must still find its file.
#pragma once

#include <QString>

namespace zelk {

// The file `name` in `folder` (which ends in "/"), its own spelling when it exists, else the
// first entry whose name matches without regard to letter case; empty when there is none.
QString find_file_nocase(const QString& folder, const QString& name);

// `relative` ("/" or "\" separated, ".." allowed; an absolute path is taken as it is) resolved
// from `base_folder` one part at a time, each part found without regard to letter case. Empty
// when a part does not exist.
QString resolve_path_nocase(const QString& base_folder, const QString& relative);

} // namespace zelk
