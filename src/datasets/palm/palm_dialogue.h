// The Palm data transporter dialogue. The Palm answers the configuration read like a logger of
// type 254; the read then runs foundpalm, which asks the Palm for its version and its datasets,
// lists them in table `palm` and in the modal window `zelk_palm`, and downloads one or all of
// them on request, each as a raw image ".log" in the log folder and a new active dataset. The
// dialogue ends by dropping the link ("Breaklink "); no logger is connected after it.
//
// A download fetches every page before anything is written: a Palm that stops answering
// leaves the registry, the dataset shown and the log folder as they were.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <functional>

namespace zelk {

namespace dbf {
class Table;
}

// The window layer's part (set by install_all): opens the modal list window `zelk_palm` and
// returns when the user has closed it. Unset: the list is not shown (the dialogue goes straight
// to its end).
struct PalmHooks {
    std::function<void()> show_list;

    template <class Visit> void visit(Visit&& v) const {
        v("PalmHooks::show_list", bool(show_list));
    }
};
PalmHooks& palm_hooks(); // the current App's

// Clears the switch autoconnect (Timer1 has no off switch and no effect); enable_xs sets the
// switch and starts Timer1 again. They bracket a Palm dialogue and the transporter window.
void disable_xs();
void enable_xs();

// The whole dialogue over the current transport (the configuration read calls it; it returns
// normally and the read then abandons the connect action).
void foundpalm();

// The table `palm` (system folder "palm.dbf", made from the template `palmblank` when
// missing), opened under its alias; nullptr, with errormessage, when it cannot be.
dbf::Table* palm_table();
// The datasets of the latest dialogue, exactly as the Palm listed them (row k is name k - 1);
// the table's `filename` field may be too narrow for a long one.
const QByteArrayList& palm_names();

// Downloads the dataset of the current row of `palm` and makes it the active dataset; false,
// after its warning box, when the Palm stopped answering or the dataset could not be made.
bool palm_download_1();
// palm_download_1 for every row from the first, stopping at the first failure with the box
// "Palm is not responding" / "Download terminated".
void palm_download_all();

} // namespace zelk
