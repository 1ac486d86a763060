#!/usr/bin/python3
"""Writes zelk_alarm.wav: a half-second two-tone alarm chirp, 22050 Hz mono 16-bit."""
import math
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume=0.6):
    n = int(RATE * seconds)
    fade = int(RATE * 0.01)
    for i in range(n):
        edge = min(1.0, i / fade, (n - 1 - i) / fade)
        yield volume * edge * math.sin(2 * math.pi * freq * i / RATE)


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


def main(path):
    samples = []
    for _ in range(2):
        samples += tone(1320, 0.12)
        samples += tone(880, 0.12)
    samples += silence(0.02)
    write_wav(path, samples)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "zelk_alarm.wav")
