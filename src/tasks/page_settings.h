// The addresses the task pages link to, from "tasks.ini" of the system folder:
//   [pages] site     the product web site, whose page "zizizez_task_wizard.html" the footers
//                    link to (built in: "https://www.zizizez.example")
//           compass  the host of the compass pictures, under its folder "/compass/" (built in:
//                    the site)
#pragma once

#include <QByteArray>

namespace zelk {

inline constexpr char kDefaultProductSite[] = "https://www.zizizez.example";

struct PageSettings {
    QByteArray site;    // without a trailing "/"
    QByteArray compass; // without a trailing "/"
};
PageSettings page_settings();

// The footer's link target: site + "/zizizez_task_wizard.html".
QByteArray task_wizard_page_url(const PageSettings& s);

} // namespace zelk
