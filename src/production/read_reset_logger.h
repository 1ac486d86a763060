// The logic of "Read Reset Logger" (`zelk_read_reset_logger`): the connected logger's memory
// sizes as the memory model gives them, and the download of samples 1 to n from the start of
// its ring whatever sample count the logger reports (its configuration was reset while its
// memory still holds samples). The samples go into `active`; nothing is saved.
#pragma once

#include <QtGlobal>

namespace zelk {

struct ResetLoggerSizes {
    qint64 logger_memory = 0; // "Logger Memory Size", bytes
    qint64 data_memory = 0;   // "Data Memory Size", bytes
    qint64 sample_length = 0; // "Sample Length", bytes per sample
    qint64 max_samples = 0;   // "Max Samples in Mem", also the count offered
};

// The sizes of the current registry record. An unknown memory-size code shows "Invalid
// memory size" (once) and gives 0 for the sizes that depend on it.
ResetLoggerSizes reset_logger_sizes();

// "OK": samples 1 to n (n is cut to what the ring holds; below 1 nothing is asked of the
// logger), after a configuration read: when a logger other than the connected record's
// answers, nothing is fetched or stored and a box names both loggers. True when the samples
// were decoded.
bool read_reset_logger(qint64 n);

} // namespace zelk
