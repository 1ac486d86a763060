// The task editor `zelk_task` as logic: the `task` row shown, what each control shows and
// whether it is enabled or visible (refresh), the values the pickers and the period and format
// lists hold until the save routine writes them, and the buttons. The window is a thin view
// over it (tasks/task_editor_window.h). Every change goes to `task.dbf` at once, so a task
// made or edited survives a crash.
//
// While the editor is open the scheduler is off: opening switches the task timer off; Run
// switches it on and Stop leaves it off (both then close the window). Delete and Clear Log
// ask first.
#pragma once

#include "tasks/task_tables.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>

#include <optional>

namespace zelk {

inline constexpr char kTaskEditorCaption[] = "Zelk Task Wizard ";
inline constexpr char kLastPeriodKind[] = "Update Dataset and FTP Last Period";
inline constexpr char kDefaultKind[] = "Download Dataset";

// The period list and the format list of the "last period" kind.
const QByteArrayList& task_period_list();
const QByteArrayList& task_format_list();
// "Minutes", "Hours", "Days".
const QByteArrayList& task_unit_list();

// The catalogue's field flags of a kind; all false for a kind the catalogue lacks.
KindFlags kind_flags(const QByteArray& kind);

// What the window shows after a refresh.
struct TaskEditorView {
    bool has_rows = false;
    KindFlags flags;
    // the row's fields (empty when there are no rows)
    QByteArray task_id, name, kind, freq, phonnumber, nodenumber, emailto, ftpto, ftpuser, ftppass,
        ftpfile, dataset;
    bool period_visible = false;
    int connection = 1; // 1 Direct, 2 Modem, 3 Radio, 4 TCP/IP
    bool port_visible = true;
    QByteArray number_label, node_label;
    bool number_visible = false, number_wide = false, node_visible = false;
    int port = 0; // 1-8 in the port list; 0 none
    bool once = false;
    QByteArray first_label = "From";       // "At" for a once task
    bool periodic_controls_visible = true; // Every, units, To and their labels
    int frequnits = 2;                     // shown unit 1-3
    bool active = true;
};

class TaskEditor {
  public:
    // Opening: the task timer off, the kinds from `taskdef`, a current row when there is one.
    TaskEditor();

    const QByteArrayList& kinds() const { return kinds_; }
    const TaskEditorView& view() const { return view_; }
    void refresh();
    // An activation of the window: refresh, Next, Previous.
    void activate();

    // The values written only by save_it_away.
    QDateTime at_from_picker, to_picker;
    QByteArray period_choice, format_choice;
    int port_choice = 1; // 1-8, 0 none; the list starts on Comm1

    void save_it_away();
    void previous();
    void next();
    void new_task();
    // Asks first; true when the row was deleted.
    bool delete_task();
    // Saves, checks the active tasks' folders (asking to create missing ones), names the copy
    // kinds' files ".html", switches the scheduler on. The window closes afterwards.
    void run();
    // Saves and switches the scheduler off. The window closes afterwards.
    void stop();
    // Asks first; true when the log was emptied.
    bool clear_log();

    // Edits of the bound text boxes, written when the edit is completed (cut to the field's
    // width; the node number digits only). The password is stored sealed.
    void edit_text(const char* field, const QByteArray& value);
    void choose_kind(const QByteArray& kind);
    void choose_units(int frequnits);
    void choose_once(bool once);
    void choose_connection(int connection);
    void choose_active(bool active);
    void choose_port(int port);

  private:
    bool has_rows() const;
    void load_pickers();
    QByteArrayList kinds_;
    TaskEditorView view_;
    int connection_choice_ = 1;
};

// Whether Run gives a kind's file name the ".html" ending: only the kinds that copy a page to
// that name (their recipes copy the dataset or real-time page).
bool kind_copies_page(const QByteArray& kind);

} // namespace zelk
