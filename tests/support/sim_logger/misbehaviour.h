// How the simulated logger spoils its answers, per command letter or for every exchange.
// Byte counts cover the whole exchange the letter starts, its echo included: cut_after 1 on "U"
// sends the echo and nothing else.
#pragma once

#include <QByteArray>

namespace zelk::sim {

struct Misbehaviour {
    bool silent = false;           // send nothing, not even the echo
    int cut_after = -1;            // send only the first N bytes
    bool corrupt_checksum = false; // a checksum one off from the right one
    int checksum_off_by = 1;       // how far off (-1: one lower)
    int hang_up_after = -1;        // drop the link once N bytes went out (0: before any)
    QByteArray answer;             // when set, these bytes replace the whole answer
    int byte_delay_ms = 0;         // pause before every byte sent
    int times = -1;                // exchanges it spoils; -1 until cleared
    int cut_step = 0;              // cut_after grows by this after each exchange it spoils

    bool active() const { return times != 0; }

    static Misbehaviour silence(int times = -1) {
        Misbehaviour m = limited(times);
        m.silent = true;
        return m;
    }
    static Misbehaviour short_reply(int bytes, int times = -1) {
        Misbehaviour m = limited(times);
        m.cut_after = bytes;
        return m;
    }
    // Short replies that are never alike: each one byte (or `step`) longer than the last.
    static Misbehaviour growing_short_reply(int bytes, int step = 1, int times = -1) {
        Misbehaviour m = short_reply(bytes, times);
        m.cut_step = step;
        return m;
    }
    static Misbehaviour bad_checksum(int times = -1) {
        Misbehaviour m = limited(times);
        m.corrupt_checksum = true;
        return m;
    }
    // A checksum `delta` away from the right one (-1: one lower).
    static Misbehaviour checksum_off(int delta, int times = -1) {
        Misbehaviour m = bad_checksum(times);
        m.checksum_off_by = delta;
        return m;
    }
    static Misbehaviour drop_link_after(int bytes, int times = -1) {
        Misbehaviour m = limited(times);
        m.hang_up_after = bytes;
        return m;
    }
    static Misbehaviour answer_with(QByteArray bytes, int times = -1) {
        Misbehaviour m = limited(times);
        m.answer = std::move(bytes);
        return m;
    }
    // The handheld transporter's answer to "U": the echo, then type 254 and nothing more.
    static Misbehaviour transporter(int times = -1) {
        return answer_with(QByteArray("u\xFE", 2), times);
    }
    static Misbehaviour slow(int delay_ms, int times = -1) {
        Misbehaviour m = limited(times);
        m.byte_delay_ms = delay_ms;
        return m;
    }
    // Spoils nothing and never applies.
    static Misbehaviour none() { return limited(0); }

  private:
    static Misbehaviour limited(int times) {
        Misbehaviour m;
        m.times = times;
        return m;
    }
};

} // namespace zelk::sim
