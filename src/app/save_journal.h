// The note a save leaves while it writes: the key of the registry pair it is adding, its
// dataset name and the files it makes that did not exist before. A save writes it first and
// removes it last, once both registry tables are on disk; a note found at start-up means the
// program was stopped during a save, and recover_interrupted_save puts the registry and the
// files back in step.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zelk {

struct SaveJournal {
    QByteArray key;      // the new pair's sync key
    QByteArray filename; // its registry name
    QStringList new_files;
    QStringList targets; // every file it writes, new or replaced
};

// The note's path: "save.pending" in the system folder.
QString save_journal_path();
// Writes the note (through a file beside it); false when it cannot be written.
bool write_save_journal(const SaveJournal& journal);
std::optional<SaveJournal> read_save_journal();
void clear_save_journal();

// Start-up, with the registry open and before it is pruned: when a save was stopped half-way,
// the pairs are matched again by their keys (a half whose partner is gone goes), the pair of the
// stopped save is kept when both its halves reached the disk (its files were written before
// it) and otherwise removed with the files the save had made, and the user is told which.
// Scratch files of interrupted writes (".*.tmp" beside tables, "*.tmp", scratch folders in the
// temp folder, the note's own "save.pending.XXXXXX") are removed from the data folders in every
// case, and so is the "name.XXXXXX" a whole-file write leaves beside each file the stopped save
// was writing. The text told, empty when no save was interrupted.
QString recover_interrupted_save();

} // namespace zelk
