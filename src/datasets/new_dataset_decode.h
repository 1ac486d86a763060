// The decode that fills a dataset just made from a raw image (a ".log" load, a Palm or file
// import): shared so that all of them treat a partial decode and an abandon alike.
#pragma once

#include <QByteArray>

#include <functional>

namespace zelk {

struct Registry;

// Decodes samples first..last into `active` for the new pair `rec` (pair key `sync`) through
// ProcessData. A decode that stored rows while missing pages counts as done, with the reason in
// *missing. Cancel in the equation-fault box takes the pair away itself and abandons the action:
// `undo` is run first, told whether the pair is still there, and the abandon goes on.
bool decode_new_dataset(Registry& reg, qint64 rec, const QByteArray& sync, qint64 first,
                        qint64 last, const std::function<void(bool pair_left)>& undo,
                        QByteArray* missing);

} // namespace zelk
