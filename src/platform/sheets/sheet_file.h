// Internal to the exporters: the output file, buffered, written beside its final name and
// renamed on commit (QSaveFile), and the little-endian record helpers of the binary types.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <cstring>

namespace zelk::sheets::detail {

class SheetFile {
  public:
    explicit SheetFile(const QString& path) : file_(path) {}
    ~SheetFile() { cancel(); }

    bool open();
    void put(const char* data, qsizetype size) {
        buffer_.append(data, size);
        if (buffer_.size() >= kChunk) drain();
    }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }
    void put(char c) {
        buffer_.append(c);
        if (buffer_.size() >= kChunk) drain();
    }
    // Room for `size` characters after what is buffered, written in place; keep_until(end)
    // then keeps what was written up to `end` and drops the rest of the room.
    char* room(qsizetype size) {
        const qsizetype at = buffer_.size();
        buffer_.resize(at + size);
        return buffer_.data() + at;
    }
    void keep_until(const char* end) {
        buffer_.resize(end - buffer_.constData());
        if (buffer_.size() >= kChunk) drain();
    }
    // Writes what is buffered and renames the file into place. False with error() on failure.
    bool commit();
    // Drops the file written so far; the final name keeps what it held.
    void cancel();
    QString error() const { return error_; }

  private:
    static constexpr qsizetype kChunk = 1 << 20;
    void drain();

    QSaveFile file_;
    QByteArray buffer_;
    QString error_;
    bool open_ = false;
    bool failed_ = false;
};

inline void put16(QByteArray& out, quint16 v) {
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    out.append(b, 2);
}
inline void put32(QByteArray& out, quint32 v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                       char(v >> 24)};
    out.append(b, 4);
}
inline void put_double(QByteArray& out, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    for (int k = 0; k < 8; ++k)
        out.append(char((bits >> (8 * k)) & 0xff));
}
inline void set16(QByteArray& out, qsizetype at, quint16 v) {
    out[at] = char(v & 0xff);
    out[at + 1] = char(v >> 8);
}
inline void set32(QByteArray& out, qsizetype at, quint32 v) {
    for (int k = 0; k < 4; ++k)
        out[at + k] = char((v >> (8 * k)) & 0xff);
}

// One record of the binary types (BIFF and the Lotus worksheets alike): the opcode, the length
// of the data (16 bits each), then the data that fill(out) appends.
template <class Fill> void record(QByteArray& out, quint16 opcode, Fill fill) {
    put16(out, opcode);
    const qsizetype at = out.size();
    put16(out, 0);
    fill(out);
    set16(out, at, quint16(out.size() - at - 2));
}

} // namespace zelk::sheets::detail
