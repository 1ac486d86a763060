// The task list `zelk_manual_task` as logic: the names of every `task` row in table order
// (active, frozen and finished alike) and the run of the chosen one, by hand, through the
// dispatcher. A run from the list changes no schedule field.
//
// The list is checked against the table before a run: when the entry chosen no longer names
// the same row (the editor deleted, added or renamed tasks meanwhile), nothing runs and the
// list is rebuilt, so a position never runs another task than the one shown.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

namespace zelk {

inline constexpr char kTaskListCaption[] = "Task List";

class TaskList {
  public:
    // Builds the list and makes the first row current.
    TaskList();

    const QByteArrayList& names() const { return names_; }
    void rebuild();

    // "Perform Selected Task" for the entry at `position` (from 0). False when nothing ran: no
    // such entry, the list was out of date (rebuilt now), or another run is under way.
    bool perform(int position);
    // Why the last perform() ran nothing; empty after a run.
    const QByteArray& refusal() const { return refusal_; }

  private:
    QList<qint64> recnos_;
    QByteArrayList names_;
    QByteArray refusal_;
};

} // namespace zelk
