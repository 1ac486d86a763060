#include "setup/lite_datasets.h"

#include "app/toolbar_state.h"
#include "datasets/registry.h"

namespace zelk {

QList<DatasetRow> dataset_rows() {
    QList<DatasetRow> rows;
    const std::optional<Registry> reg = registry();
    if (!reg) return rows;
    reg->master.scan([&rows](const dbf::RecordView& r) {
        if (!r.deleted())
            rows << DatasetRow{r.recno(), r.value("filename").text().trimmed(),
                               r.value("active").logical()};
        return true;
    });
    return rows;
}

bool choose_dataset(qint64 recno) {
    std::optional<Registry> reg = registry();
    if (!reg || recno < 1 || recno > reg->master.reccount()) return false;
    if (!make_only_active(*reg, recno)) return false;
    setactive();
    toolbar_update();
    return true;
}

} // namespace zelk
