/*
 * Gathers output in memory and passes it on in large chunks; a failed write is remembered and
 * makes commit discard the file instead of renaming it into place.
 */
#include "platform/sheets/sheet_file.h"

namespace zelk::sheets::detail {

bool SheetFile::open() {
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = "Cannot create " + file_.fileName() + ": " + file_.errorString();
        return false;
    }
    open_ = true;
    buffer_.reserve(kChunk + 4096);
    return true;
}

void SheetFile::drain() {
    // After a failure later bytes are dropped, so the buffer cannot grow and the first error is
    // kept.
    if (!open_ || failed_ || buffer_.isEmpty()) {
        buffer_.clear();
        return;
    }
    if (file_.write(buffer_) != buffer_.size()) {
        failed_ = true;
        error_ = "Cannot write " + file_.fileName() + ": " + file_.errorString();
    }
    buffer_.resize(0); // its room kept for the next megabyte
}

bool SheetFile::commit() {
    if (!open_) return false;
    drain();
    open_ = false;
    if (failed_) {
        // After cancelWriting, QSaveFile's commit discards the temporary file.
        file_.cancelWriting();
        file_.commit();
        return false;
    }
    if (!file_.commit()) {
        error_ = "Cannot write " + file_.fileName() + ": " + file_.errorString();
        return false;
    }
    return true;
}

void SheetFile::cancel() {
    if (!open_) return;
    open_ = false;
    buffer_.clear();
    file_.cancelWriting();
    file_.commit();
}

} // namespace zelk::sheets::detail
