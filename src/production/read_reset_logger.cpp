#include "production/read_reset_logger.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/port_in_use.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/connected_record.h"
#include "datasets/logger_download.h"
#include "link/download_update.h"
#include "link/memory_model.h"

namespace zelk {

ResetLoggerSizes reset_logger_sizes() {
    ResetLoggerSizes s;
    const std::optional<MemoryModel> model = current_memory_model();
    if (!model) return s;
    s.logger_memory = model->logger_memory;
    s.data_memory = model->logger_memory > 0 ? model->data_memory : 0;
    s.sample_length = model->sample_length;
    s.max_samples = model->usable() ? model->TotalSamplesInDataMemory() : 0;
    return s;
}

bool read_reset_logger(qint64 n) {
    Publics& p = app().publics;
    if (n < 1) {
        p.errormessage = "No Samples to Download";
        return false;
    }
    // Its samples go into the connected logger's dataset: only when that logger answers. A read
    // that fails goes on, as the reset logger's pages may still come.
    const PortInUse in_use;
    if (read_connected_logger(connected_recno(), "Downloading Configuration") ==
        ConnectedRead::OtherLogger) {
        message_display(p.errormessage);
        app().display().message_box(p.errormessage, "Read Reset Logger", MessageIcon::Warning);
        return false;
    }
    return download_from_reset_logger(n);
}

} // namespace zelk
