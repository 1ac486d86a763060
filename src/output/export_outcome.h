// What one export came to, for the window to show.
#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

struct ExportOutcome {
    enum class State { Written, NoFileChosen, Cancelled, Failed };
    State state = State::Failed;
    QString path{};           // the file written
    qint64 rows_written = 0;  // samples in the file
    qint64 rows_left_out = 0; // samples past the type's row limit, not written
    QByteArray message{};     // cp1252: the reason of a failure, or what was written

    bool written() const { return state == State::Written; }
};

// "Only the first 16383 of 20000 samples fit into this file type; 3617 were left out."
QByteArray left_out_text(const ExportOutcome& outcome);

} // namespace zelk
