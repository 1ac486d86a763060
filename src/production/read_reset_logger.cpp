#include "production/read_reset_logger.h"

#include "app/app.h"
#include "app/publics.h"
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
    if (n < 1) {
        app().publics.errormessage = "No Samples to Download";
        return false;
    }
    return download_from_reset_logger(n);
}

} // namespace zelk
