#!/usr/bin/env python3
"""Writes the game's small sound clips into assets/Audio/ (16-bit mono PCM WAV).

The clips are made from a few sine tones, so they can be remade at any time:
    scripts/generate-audio.py [output folder]
"""
import math
import os
import struct
import sys
import wave

RATE = 11025


def tone(freqs, seconds, volume=0.3, attack=0.005, release=0.05, tremolo=0.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack if attack else 1.0, (seconds - t) / release if release else 1.0)
        s = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        if tremolo:
            s *= 0.75 + 0.25 * math.sin(2 * math.pi * tremolo * t)
        out.append(max(-1.0, min(1.0, s * volume * max(0.0, env))))
    return out


def sweep(f0, f1, seconds, volume=0.3):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * t / seconds
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / 0.005, (seconds - t) / 0.08)
        out.append(math.sin(phase) * volume * max(0.0, env))
    return out


def chime():
    # Three rising notes, each ringing into the next: an order collected.
    out = []
    for f in (659.25, 783.99, 1046.5):
        out += tone([f, f * 2], 0.12, volume=0.3, release=0.04)
    return out + tone([1046.5, 1568.0], 0.25, volume=0.25, release=0.2)


def music():
    # Four bars of a slow arpeggio; starts and ends at silence so it loops without a click.
    notes = [261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 349.23]
    out = []
    for f in notes:
        out += tone([f, f * 1.5], 0.5, volume=0.2, attack=0.02, release=0.1)
    return out


def city():
    # A low hum with a slow swell.
    return tone([110.0, 164.8, 220.0], 3.0, volume=0.15, attack=0.5, release=0.5, tremolo=0.7)


CLIPS = {
    "MusicLoop": music,
    "CityAmbience": city,
    "Click": lambda: tone([1200.0], 0.06, volume=0.4, release=0.03),
    "Merge": lambda: sweep(440.0, 880.0, 0.35),
    "Spawn": lambda: sweep(660.0, 330.0, 0.25),
    "Sell": lambda: tone([1318.5, 1975.5], 0.18, volume=0.3, release=0.1),
    "GemSpend": lambda: sweep(990.0, 1480.0, 0.2, volume=0.25),
    "TaskComplete": chime,
}


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Audio")
    os.makedirs(folder, exist_ok=True)
    for name, make in CLIPS.items():
        write(os.path.join(folder, name + ".wav"), make())
    return 0


if __name__ == "__main__":
    sys.exit(main())
