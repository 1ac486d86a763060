#!/usr/bin/python3
"""Writes the production stations' clips beside zelk_alarm.wav, each short and unlike the others:
bulkwater.wav (a station's beep and a logger started: two rising notes), blip.wav (a logger
that stopped answering: one short blip) and sound136.wav (the real-time read after a boot load:
three rising notes). Same form as the alarm: 22050 Hz mono 16-bit."""
import os
import sys

from make_alarm_wav import silence, tone, write_wav

CLIPS = {
    "bulkwater.wav": [(784, 0.10), (1175, 0.16)],
    "blip.wav": [(988, 0.08)],
    "sound136.wav": [(523, 0.09), (659, 0.09), (784, 0.14)],
}


def main(folder):
    for name, notes in CLIPS.items():
        samples = []
        for freq, seconds in notes:
            samples += tone(freq, seconds)
        samples += silence(0.02)
        write_wav(os.path.join(folder, name), samples)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
