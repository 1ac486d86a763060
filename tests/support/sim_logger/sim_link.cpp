/*
 * Queues the logger's answer runs and writes them out in order. pump() writes runs without a delay
 * at once; at a paced run it starts the single-shot timer, whose handler writes one byte and calls
 * pump() again. A run marked hang_up discards what is queued behind it before the link is dropped.
 */
#include "sim_link.h"

namespace zelk::sim {

SimLink::SimLink(SimLogger& logger, QObject* parent) : QObject(parent), logger_(logger) {
    pace_.setSingleShot(true);
    connect(&pace_, &QTimer::timeout, this, [this] {
        // The pause before the front byte is over.
        SimOutput& front = queue_.front();
        write_out(front.bytes.left(1));
        front.bytes.remove(0, 1);
        if (front.bytes.isEmpty()) {
            const bool hang = front.hang_up;
            queue_.pop_front();
            if (hang) {
                discard_queue();
                drop_link();
                return;
            }
        }
        pump();
    });
}

qsizetype SimLink::pending_bytes() const {
    qsizetype n = 0;
    for (const auto& o : queue_)
        n += o.bytes.size();
    return n;
}

void SimLink::deliver(const QByteArray& in) {
    auto outputs = logger_.process(in);
    QByteArray answered;
    for (auto& o : outputs) {
        answered += o.bytes;
        queue_.push_back(std::move(o));
    }
    emit traffic(in, answered);
    // While the timer runs, the front byte is in its pause and the handler will pump later;
    // pumping now would start that pause afresh.
    if (!pace_.isActive()) pump();
}

void SimLink::restart() {
    discard_queue();
    logger_.link_up();
}

void SimLink::discard_queue() {
    pace_.stop();
    queue_.clear();
}

void SimLink::pump() {
    while (!queue_.empty()) {
        SimOutput& front = queue_.front();
        // An empty run, which may only carry a hang-up, must not wait: the timer handler counts on
        // a front byte.
        if (front.byte_delay_ms > 0 && !front.bytes.isEmpty()) {
            pace_.start(front.byte_delay_ms);
            return;
        }
        write_out(front.bytes);
        const bool hang = front.hang_up;
        queue_.pop_front();
        if (hang) {
            discard_queue();
            drop_link();
            return;
        }
    }
}

} // namespace zelk::sim
