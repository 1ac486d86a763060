// Reading a fuzz input as consecutive parts: a byte, or the next so many bytes (fewer at the
// end, none past it).
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace zelk::fuzz {

class Input {
  public:
    Input(const uint8_t* data, size_t size)
        : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))) {}
    int byte() { return at_ < bytes_.size() ? quint8(bytes_[at_++]) : 0; }
    QByteArray take(qsizetype n) {
        const QByteArray part = bytes_.mid(at_, n);
        at_ += part.size();
        return QByteArray(part.constData(), part.size()); // a copy: the input goes away
    }
    QByteArray rest() { return take(bytes_.size() - at_); }
    bool empty() const { return at_ >= bytes_.size(); }

  private:
    QByteArray bytes_;
    qsizetype at_ = 0;
};

} // namespace zelk::fuzz
