/*
 * Builds a table under temporary names and renames it over the final one, so the old table stays
 * readable while the new one is written. The calls go begin, then add_record and write_memo as
 * needed, then finish or abandon. Records collect in a buffer and the header is written twice,
 * since the count is known only at the end. The first error is remembered in error_ and makes
 * finish fail, so add_record needs no result of its own.
 */
#include "platform/dbf/table_writer.h"

#include "platform/files/file_replace.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>

namespace zelk::dbf::detail {

namespace {

// 4 << 20 is 4194304 bytes, the fill at which add_record writes the buffer out.
constexpr qsizetype kBufferBytes = 4 << 20;

} // namespace

// A writer dropped before finish succeeds removes its temporary files here.
TableWriter::~TableWriter() {
    abandon();
}

MemoKind TableWriter::memo_kind() const {
    return header_.version == 0x83 ? MemoKind::Dbt : MemoKind::Fpt;
}

// Keeps only the first message, as later failures tend to follow from it. It returns false so that
// callers can return it directly.
bool TableWriter::fail(const QString& text) {
    if (error_.isEmpty()) error_ = text;
    return false;
}

bool TableWriter::begin(const QString& final_path, const Header& header, const QString& memo_path,
                        QString* why) {
    abandon();
    error_.clear();
    header_ = header;
    header_.record_count = 0;
    count_ = 0;
    buffer_.clear();
    blank_ = blank_record(header_.layout);
    final_path_ = final_path;
    const QFileInfo fi(final_path);
    if (!fi.absoluteDir().exists()) {
        *why = final_path + QStringLiteral(": the folder does not exist");
        return false;
    }
    const QString tag = QString::number(QRandomGenerator::global()->generate64(), 36);
    // The temporary file lies in the target's own folder, so the final rename stays within one
    // directory. The random tag keeps two writers of the same table apart.
    temp_path_ = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') + tag +
                 QStringLiteral(".tmp");
    file_.setFileName(temp_path_);
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *why = final_path + QStringLiteral(": cannot write the table: ") + file_.errorString();
        return false;
    }
    // Set as soon as the file exists, because abandon does nothing while it is false and would
    // leave the file behind.
    active_ = true;
    if (header_.layout.has_memo) {
        final_memo_ = memo_path.isEmpty() ? memo_path_for(final_path, memo_kind()) : memo_path;
        temp_memo_ = temp_path_ + QStringLiteral(".memo");
        if (!memo_.create(temp_memo_, memo_kind(), why)) {
            abandon();
            return false;
        }
    } else {
        final_memo_.clear();
        temp_memo_.clear();
    }
    // The header goes first; its count is written again at the end.
    if (file_.write(header_.bytes) != header_.bytes.size()) {
        *why = final_path + QStringLiteral(": cannot write the table: ") + file_.errorString();
        abandon();
        return false;
    }
    return true;
}

bool TableWriter::flush_buffer() {
    if (buffer_.isEmpty()) return error_.isEmpty();
    if (file_.write(buffer_) != buffer_.size())
        fail(final_path_ + QStringLiteral(": cannot write the table: ") + file_.errorString());
    buffer_.resize(0);
    return error_.isEmpty();
}

// Returns a blank record for the caller to fill in place. The pointer holds only until the next
// add_record, which may write out and empty the buffer.
char* TableWriter::add_record() {
    if (buffer_.size() >= kBufferBytes) flush_buffer();
    // The extra record's worth of room matters: a buffer just below the limit still takes one more
    // record without moving.
    if (buffer_.capacity() < kBufferBytes) buffer_.reserve(kBufferBytes + blank_.size());
    const qsizetype at = buffer_.size();
    buffer_.append(blank_);
    ++count_;
    return buffer_.data() + at;
}

bool TableWriter::write_memo(const QByteArray& data, quint32* block, QString* why) {
    if (!memo_.is_open()) {
        *why = final_path_ + QStringLiteral(": the table has no memo file");
        // The error is recorded as well as returned, so finish refuses the table even if the
        // caller ignores this result.
        return fail(*why);
    }
    if (!memo_.write(0, data, block, why)) return fail(*why);
    return true;
}

bool TableWriter::finish(QString* why, bool sync) {
    if (!active_) {
        *why = final_path_ + QStringLiteral(": nothing to finish");
        return false;
    }
    flush_buffer();
    // The limit is the largest 32-bit count, 4294967295 records.
    if (count_ > 0xFFFFFFFFll) fail(final_path_ + QStringLiteral(": too many records"));
    header_.record_count = count_;
    header_.last_update = QDate::currentDate();
    refresh_header_bytes(&header_);
    if (error_.isEmpty()) {
        const char eof = kEndOfFile;
        // The end mark follows the last record, then the header at the start is overwritten with
        // the real count. Both must be out before fsync, and all of it before the renames below.
        if (file_.write(&eof, 1) != 1 || !file_.seek(0) ||
            file_.write(header_.bytes) != header_.bytes.size() || !file_.flush() ||
            (sync && ::fsync(file_.handle()) != 0))
            fail(final_path_ + QStringLiteral(": cannot write the table: ") + file_.errorString());
    }
    if (error_.isEmpty() && sync && memo_.is_open() && !memo_.sync())
        fail(final_path_ + QStringLiteral(": cannot write the memo file"));
    file_.close();
    memo_.close();
    if (!error_.isEmpty()) {
        *why = error_;
        abandon();
        return false;
    }
    // A rewritten table keeps the permissions of the one it replaces.
    if (QFileInfo::exists(final_path_))
        QFile::setPermissions(temp_path_, QFile::permissions(final_path_));
    if (!temp_memo_.isEmpty() && QFileInfo::exists(final_memo_))
        QFile::setPermissions(temp_memo_, QFile::permissions(final_memo_));
    move_derived_memo_aside(final_path_);
    QString rename_error;
    // The memo goes into place first, so the new table does not appear under its name before the
    // memo its records point into.
    if (!temp_memo_.isEmpty() && !replace_file(temp_memo_, final_memo_, &rename_error)) {
        *why = rename_error;
        abandon();
        return false;
    }
    if (!replace_file(temp_path_, final_path_, &rename_error)) {
        *why = rename_error;
        abandon();
        return false;
    }
    drop_stale_derived_memo(final_path_, final_memo_);
    active_ = false;
    return true;
}

// Can be called repeatedly: once active_ is false it does nothing, so after a successful finish
// the destructor leaves the renamed files alone.
void TableWriter::abandon() {
    if (!active_) return;
    file_.close();
    memo_.close();
    QFile::remove(temp_path_);
    if (!temp_memo_.isEmpty()) QFile::remove(temp_memo_);
    active_ = false;
}

} // namespace zelk::dbf::detail
