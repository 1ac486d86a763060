// The window write_sys_type, "Set Logger System Type": the catalogue's system types in a
// drop-down list (choosing only) and "Write System Type to Logger"; and the rainfall system's
// front panel sys001, "Rainfall System 1mm", that a connection to a logger of system type 1
// opens. One of each at a time.
#pragma once

#include "setup/system_type.h"

#include <QWidget>

class QComboBox;
class QPushButton;

namespace zelk {

class RecordFields;

class SystemTypeWindow final : public QWidget {
    Q_OBJECT
  public:
    SystemTypeWindow();

    QComboBox* choice_list() const { return list_; }
    QPushButton* write_button() const { return write_; }
    // The chosen entry's id; 0 with an empty catalogue.
    qint64 chosen_id() const;

  private:
    QList<SystemType> types_;
    QComboBox* list_ = nullptr;
    QPushButton* write_ = nullptr;
};

class RainfallPanel final : public QWidget {
    Q_OBJECT
  public:
    RainfallPanel();

    RecordFields* fields() const { return fields_; }
    // Every field but the period from the current registry record.
    void refresh();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    RecordFields* fields_ = nullptr;
};

SystemTypeWindow* open_write_sys_type();
RainfallPanel* open_sys001();
RainfallPanel* find_sys001();

} // namespace zelk
