/*
 * Finds the memo file that belongs to a table, and reads and writes the memos in it. The path
 * functions work from file names and from which files exist, while MemoFile does the input and
 * output. A successful open or create has to come first, because it sets the kind, block size,
 * file size and next free block that read and write depend on. A memo is known by its block
 * number, and its byte offset is that number times the block size. write may place a memo in a
 * different block from before, so the caller has to store the number it hands back.
 */
#include "platform/dbf/memo_file.h"

#include <QFileInfo>
#include <QtEndian>

#include <unistd.h>

namespace zelk::dbf::detail {

namespace {

constexpr qint64 kHeaderSize = 512;
constexpr quint32 kFptBlockSize = 64;
constexpr quint32 kDbtBlockSize = 512;
constexpr char kDbtEnd = 0x1A;

// The comparison with the lower-case form rules out suffixes without letters: "DBF" passes, "Dbf"
// and "123" do not.
bool upper_suffix(const QString& suffix) {
    return !suffix.isEmpty() && suffix == suffix.toUpper() && suffix != suffix.toLower();
}

// Rounds up to whole blocks: with blocks of 64, 64 bytes need 1 and 65 bytes need 2. block_size
// must not be 0.
quint32 blocks_for(qint64 bytes, quint32 block_size) {
    return quint32((bytes + block_size - 1) / block_size);
}

bool is_suffix(const QString& suffix, const char* ext) {
    return suffix.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0;
}

// "name." of "name.ext".
QString stem_with_dot(const QString& table_path, const QString& suffix) {
    return table_path.left(table_path.size() - suffix.size());
}

// The lower-case name wins when both exist. A mixed-case extension such as "Fpt" is not tried, and
// an empty result means that neither was found.
QString existing_in_either_case(const QString& stem, const char* ext) {
    const QString lower = QLatin1String(ext);
    for (const QString& candidate : {stem + lower, stem + lower.toUpper()})
        if (QFileInfo::exists(candidate)) return candidate;
    return {};
}

} // namespace

QString memo_path_for(const QString& table_path, MemoKind kind) {
    const QFileInfo fi(table_path);
    const QString suffix = fi.suffix();
    QString ext = kind == MemoKind::Fpt ? QStringLiteral("fpt") : QStringLiteral("dbt");
    if (upper_suffix(suffix)) ext = ext.toUpper();
    if (suffix.isEmpty()) return table_path + QLatin1Char('.') + ext;
    const QString stem = stem_with_dot(table_path, suffix);
    if (is_suffix(suffix, "dbf")) return stem + ext;
    if (is_suffix(suffix, "dds") && existing_in_either_case(stem, "dbf").isEmpty())
        return stem + ext;
    return table_path + QLatin1Char('.') + ext;
}

QString find_memo(const QString& table_path, MemoKind kind) {
    const QFileInfo fi(table_path);
    // A dds table's own memo file is tried first, because memo_path_for may answer with the name
    // shared with the dbf.
    if (kind == MemoKind::Fpt && is_suffix(fi.suffix(), "dds")) {
        const QString own = existing_in_either_case(table_path + QLatin1Char('.'), "fpt");
        if (!own.isEmpty()) return own;
    }
    const QString ours = memo_path_for(table_path, kind);
    if (QFileInfo::exists(ours)) return ours;
    // The last try covers a memo extension in the other case, and a dds table that still uses the
    // shared memo file next to a dbf.
    const QString stem = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('.');
    return existing_in_either_case(stem, kind == MemoKind::Fpt ? "fpt" : "dbt");
}

// Renames the shared fpt to the derived table's own name, where find_memo looks first for a dds
// table. The name built from the dbf is then free.
void move_derived_memo_aside(const QString& table_path) {
    const QString suffix = QFileInfo(table_path).suffix();
    if (!is_suffix(suffix, "dbf")) return;
    const QString stem = stem_with_dot(table_path, suffix);
    const QString derived = existing_in_either_case(stem, "dds");
    const QString shared = existing_in_either_case(stem, "fpt");
    if (derived.isEmpty() || shared.isEmpty()) return;
    // A derived table that already has its own memo file does not use the shared one, so that one
    // stays where it is.
    if (!existing_in_either_case(derived + QLatin1Char('.'), "fpt").isEmpty()) return;
    const bool upper = upper_suffix(QFileInfo(derived).suffix());
    QFile::rename(shared, derived + (upper ? QStringLiteral(".FPT") : QStringLiteral(".fpt")));
}

// find_memo prefers these names, so an old file left under one of them would hide the memo file at
// memo_path. The comparison is on the text of the path, so memo_path must be spelled in the same
// way as table_path.
void drop_stale_derived_memo(const QString& table_path, const QString& memo_path) {
    if (memo_path.isEmpty() || !is_suffix(QFileInfo(table_path).suffix(), "dds")) return;
    for (const QString& own :
         {table_path + QStringLiteral(".fpt"), table_path + QStringLiteral(".FPT")})
        if (own != memo_path && QFileInfo::exists(own)) QFile::remove(own);
}

// The result is false in every case, so callers can report and leave in one statement. why may be
// null.
bool MemoFile::fail(const QString& text, QString* why) const {
    if (why) *why = file_.fileName() + QStringLiteral(": ") + text;
    return false;
}

// Any file opened before is closed first. Unbuffered mode sends writes straight to the descriptor,
// which is what lets sync work with fsync alone.
bool MemoFile::open(const QString& path, MemoKind kind, bool writable, QString* why) {
    close();
    kind_ = kind;
    file_.setFileName(path);
    if (!file_.open((writable ? QIODevice::ReadWrite : QIODevice::ReadOnly) |
                    QIODevice::Unbuffered))
        return fail(QStringLiteral("cannot open the memo file: ") + file_.errorString(), why);
    size_ = file_.size();
    if (size_ < kHeaderSize) {
        close();
        return fail(
            QStringLiteral("the memo file is shorter than its header (%1 bytes)").arg(size_), why);
    }
    uchar h[8];
    if (file_.read(reinterpret_cast<char*>(h), 8) != 8) {
        close();
        return fail(QStringLiteral("cannot read the memo header"), why);
    }
    // An fpt header is big-endian and carries its block size at byte 6. A dbt header is
    // little-endian, and its block size is taken as 512.
    if (kind == MemoKind::Fpt) {
        next_free_ = qFromBigEndian<quint32>(h);
        block_size_ = qFromBigEndian<quint16>(h + 6);
        // A block size of 0 would make blocks_for divide by zero.
        if (block_size_ == 0) {
            close();
            return fail(QStringLiteral("the memo header gives a block size of 0"), why);
        }
    } else {
        next_free_ = qFromLittleEndian<quint32>(h);
        block_size_ = kDbtBlockSize;
    }
    // New memos go after the end of the file, whatever the header says: that never overwrites
    // a memo (a writer may have left the header behind) and never leaves a hole (a damaged
    // header may point far past the end).
    next_free_ = qMax(blocks_for(kHeaderSize, block_size_), blocks_for(size_, block_size_));
    return true;
}

// An existing file at path is emptied.
bool MemoFile::create(const QString& path, MemoKind kind, QString* why) {
    close();
    kind_ = kind;
    block_size_ = kind == MemoKind::Fpt ? kFptBlockSize : kDbtBlockSize;
    // The first memo goes right behind the 512-byte header: block 8 with blocks of 64, block 1
    // with blocks of 512.
    next_free_ = blocks_for(kHeaderSize, block_size_);
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(QStringLiteral("cannot create the memo file: ") + file_.errorString(), why);
    QByteArray header(kHeaderSize, '\0');
    if (kind == MemoKind::Fpt) {
        qToBigEndian<quint32>(next_free_, header.data());
        qToBigEndian<quint16>(quint16(block_size_), header.data() + 6);
    } else {
        qToLittleEndian<quint32>(next_free_, header.data());
        header[16] = 0x03;
    }
    if (file_.write(header) != header.size())
        return fail(QStringLiteral("cannot write the memo header: ") + file_.errorString(), why);
    size_ = kHeaderSize;
    return true;
}

void MemoFile::close() {
    if (file_.isOpen()) file_.close();
    // With a size of 0 the range checks in read refuse every block except 0.
    size_ = 0;
}

// Block 0 stands for no memo and gives empty data with success. The file position moves on each
// call, even though the method is const.
bool MemoFile::read(quint32 block, QByteArray* out, QString* why) const {
    out->clear();
    if (block == 0) return true;
    const qint64 offset = qint64(block) * block_size_;
    if (kind_ == MemoKind::Fpt) {
        // Blocks inside the file header are refused, and the 8-byte memo header has to fit before
        // the end of the file.
        if (offset < kHeaderSize || offset + 8 > size_)
            return fail(QStringLiteral("memo block %1 lies outside the memo file").arg(block), why);
        uchar h[8];
        if (!file_.seek(offset) || file_.read(reinterpret_cast<char*>(h), 8) != 8)
            return fail(QStringLiteral("cannot read memo block %1").arg(block), why);
        const quint32 length = qFromBigEndian<quint32>(h + 4);
        // The length is checked before the buffer is sized, so a damaged value cannot ask for up
        // to 4 GB. In a 1024-byte file a memo at offset 512 may claim at most 504 bytes.
        if (qint64(length) > size_ - offset - 8)
            return fail(QStringLiteral("the memo at block %1 claims %2 bytes, past the end of the "
                                       "memo file")
                            .arg(block)
                            .arg(length),
                        why);
        out->resize(length);
        if (file_.read(out->data(), length) != qint64(length)) {
            out->clear();
            return fail(QStringLiteral("cannot read the memo at block %1").arg(block), why);
        }
        return true;
    }
    if (offset < kHeaderSize || offset >= size_)
        return fail(QStringLiteral("memo block %1 lies outside the memo file").arg(block), why);
    if (!file_.seek(offset))
        return fail(QStringLiteral("cannot read memo block %1").arg(block), why);
    // A dbt memo stores no length, so it is read in pieces until the end byte turns up. The last
    // piece may be shorter than a block.
    for (qint64 pos = offset; pos < size_;) {
        const qint64 chunk = qMin<qint64>(kDbtBlockSize, size_ - pos);
        const QByteArray part = file_.read(chunk);
        if (part.size() != chunk) {
            out->clear();
            return fail(QStringLiteral("cannot read the memo at block %1").arg(block), why);
        }
        const qsizetype end = part.indexOf(kDbtEnd);
        if (end >= 0) {
            out->append(part.left(end));
            return true;
        }
        out->append(part);
        pos += chunk;
    }
    return true; // no end mark: the memo runs to the end of the file
}

bool MemoFile::write_next_free(QString* why) {
    char b[4];
    if (kind_ == MemoKind::Fpt)
        qToBigEndian<quint32>(next_free_, b);
    else
        qToLittleEndian<quint32>(next_free_, b);
    if (!file_.seek(0) || file_.write(b, 4) != 4)
        return fail(QStringLiteral("cannot write the memo header: ") + file_.errorString(), why);
    return true;
}

// An empty memo writes nothing and gives block 0, which read turns back into empty data. *block
// stays 0 on failure, so the caller should keep its old number until this returns true.
bool MemoFile::write(quint32 old_block, const QByteArray& data, quint32* block, QString* why) {
    *block = 0;
    if (data.isEmpty()) return true;
    QByteArray bytes;
    if (kind_ == MemoKind::Fpt) {
        bytes.resize(8);
        qToBigEndian<quint32>(1, bytes.data()); // 1: text
        // The stored length leaves out these 8 header bytes, as read expects.
        qToBigEndian<quint32>(quint32(data.size()), bytes.data() + 4);
        bytes.append(data);
    } else {
        // read stops at the first 0x1A, so such a memo would come back cut short.
        if (data.contains(kDbtEnd))
            return fail(QStringLiteral("a dBase III memo cannot hold the byte 0x1A"), why);
        bytes = data + QByteArray(2, kDbtEnd);
    }
    // 100 bytes of fpt text make 108 with the header, which takes 2 blocks of 64 and 20 bytes of
    // padding. Padding to whole blocks keeps the end of the file in step with next_free_.
    const quint32 need = blocks_for(bytes.size(), block_size_);
    bytes.append(QByteArray(qint64(need) * block_size_ - bytes.size(), '\0'));

    quint32 at = 0;
    // Only an fpt memo records its length, which shows how many blocks may be overwritten. An old
    // memo of 100 bytes holds 2 blocks, so up to 120 new bytes fit in place.
    if (kind_ == MemoKind::Fpt && old_block != 0) {
        const qint64 offset = qint64(old_block) * block_size_;
        uchar h[8];
        if (offset >= kHeaderSize && offset + 8 <= size_ && file_.seek(offset) &&
            file_.read(reinterpret_cast<char*>(h), 8) == 8) {
            const quint32 have =
                blocks_for(8 + qint64(qFromBigEndian<quint32>(h + 4)), block_size_);
            // The old blocks must also lie wholly inside the file; if a damaged length claims
            // more, the memo is appended instead.
            if (need <= have && offset + qint64(have) * block_size_ <= size_) at = old_block;
        }
    }
    const bool append = at == 0;
    if (append) {
        // The sum is made in 64 bits, since in 32 bits it could wrap around and pass the test.
        if (quint64(next_free_) + need > 0xFFFFFFFFull)
            return fail(QStringLiteral("the memo file is full"), why);
        at = next_free_;
    }
    const qint64 offset = qint64(at) * block_size_;
    if (!file_.seek(offset) || file_.write(bytes) != bytes.size())
        return fail(QStringLiteral("cannot write the memo: ") + file_.errorString(), why);
    // An overwrite in place leaves the size alone, and an append raises it so that read accepts
    // the new block at once.
    size_ = qMax(size_, offset + bytes.size());
    if (append) {
        next_free_ = at + need;
        // The header goes at once, so that a later writer never reuses these blocks.
        if (!write_next_free(why)) return false;
    }
    *block = at;
    return true;
}

bool MemoFile::sync() {
    // With no file open there is nothing to flush, so that counts as success.
    if (!file_.isOpen()) return true;
    return ::fsync(file_.handle()) == 0;
}

} // namespace zelk::dbf::detail
