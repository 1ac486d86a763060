// The browse windows over TableBrowseModel (table_browse.h): a grid of a shared table, the
// one-record form of the error log's last record, and the registry record of diagnostic mode.
// Each shows until the user closes it; edits are stored as they are made.
#pragma once

#include "production/table_browse.h"

#include <QByteArray>
#include <QDialog>

#include <functional>
#include <memory>

class QTableView;

namespace zelk {

class TableBrowseWindow final : public QDialog {
    Q_OBJECT
  public:
    // Takes the model; `closed` runs once when the window closes.
    TableBrowseWindow(const QString& title, TableBrowseModel* model,
                      std::function<void()> closed = {}, QWidget* parent = nullptr);

    QTableView* view() const { return view_; }
    TableBrowseModel* model() const { return model_; }

  protected:
    void done(int result) override;

  private:
    QTableView* view_ = nullptr;
    TableBrowseModel* model_ = nullptr;
    std::function<void()> closed_;
};

// The browse of the shared table open as `alias` (not modal). A table that is not open is an
// error for the error handler (ProgramError 52).
TableBrowseWindow* browse_shared_table(const QByteArray& alias);

// "View Error Log": the error log of the system folder opened, its last record shown in the
// one-record form, the table closed again with the window (not modal). A log that cannot be
// opened is an error for the error handler (ProgramError 1).
TableBrowseWindow* view_error_log();

// The DatasetHooks::browse_master hook: the current registry record in the one-record form,
// returning when the user has closed it.
void browse_master_record();

// The diagnostic hot key Alt+V (vnsensor): the new sensor-board record appended, then the grid
// of vnsensor until the user closes it, and the table closed with it.
void vnsensor_hot_key();

} // namespace zelk
