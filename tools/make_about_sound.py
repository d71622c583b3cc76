#!/usr/bin/env python3
"""Writes resources/about.wav: the short chime the About window plays.

Three soft tones rising through a major chord, each with a quick attack and an
exponential fade, mono 16-bit at 22050 Hz. The output is deterministic, so
running the script again reproduces the committed file byte for byte.
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
# (start in seconds, frequency in Hz, length in seconds)
NOTES = [(0.00, 659.25, 0.35), (0.12, 830.61, 0.35), (0.24, 987.77, 0.55)]
TOTAL = 0.85
PEAK = 0.28  # well below full scale: three tones overlap


def render():
    n = int(TOTAL * RATE)
    samples = [0.0] * n
    for start, freq, length in NOTES:
        first = int(start * RATE)
        count = int(length * RATE)
        for i in range(count):
            if first + i >= n:
                break
            t = i / RATE
            attack = min(1.0, t / 0.008)
            decay = math.exp(-t * 6.0)
            tone = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
            samples[first + i] += PEAK * attack * decay * tone
    # Fade the tail to silence so the sound ends without a click.
    tail = int(0.05 * RATE)
    for i in range(tail):
        samples[n - 1 - i] *= i / tail
    return samples


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "about.wav")
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in render())
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


if __name__ == "__main__":
    main()
