// The dataset chooser of the USER mode (lite_dataset_grid): the registry's datasets as rows, and
// the choice of one, which becomes the active dataset.
#pragma once

#include <QByteArray>
#include <QList>

namespace zelk {

struct DatasetRow {
    qint64 recno = 0;
    QByteArray filename;
    bool active = false;
};
// Every registry record not deleted, in record order; empty while the registry is not open.
QList<DatasetRow> dataset_rows();

// The record becomes the only active one and its data table opens as `active` (setactive); the
// toolbar's list follows. False when there is no such record.
bool choose_dataset(qint64 recno);

} // namespace zelk
