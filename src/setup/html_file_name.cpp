#include "setup/html_file_name.h"

namespace zelk {

QString add_html_ext(const QString& tfilename) {
    const QString name = tfilename.trimmed();
    const qsizetype folder_end = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1;
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < folder_end) return name + ".html";
    if (name.mid(dot + 1).toUpper().startsWith("HTM")) return name;
    return name.left(dot) + ".html";
}

} // namespace zelk
