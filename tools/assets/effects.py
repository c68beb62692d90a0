"""The two sound effects, synthesised: the jewel's chime and the fall's sliding whistle.

16-bit mono PCM WAV at 44100 Hz, written with the standard library.
"""
import math
import os
import struct
import wave

RATE = 44100
PEAK = 0.8 * 32767


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(round(s * PEAK))) for s in samples))


def soft_square(phase):
    """A square wave with its upper harmonics rolled off, brighter than a sine but not harsh."""
    return sum(math.sin(phase * k) / k for k in (1, 3, 5, 7)) * (4 / math.pi) * 0.7


def chime():
    """Two quick rising notes, each struck and ringing away: the sound of a jewel picked up."""
    notes = ((1318.5, 0.0), (1975.5, 0.075))  # E6 then B6
    length = int(RATE * 0.42)
    samples = [0.0] * length
    for frequency, start in notes:
        first = int(RATE * start)
        for n in range(first, length):
            t = (n - first) / RATE
            envelope = min(1.0, t / 0.004) * math.exp(-t * 9.0)
            samples[n] += 0.5 * envelope * soft_square(2 * math.pi * frequency * t)
    return fade_out(samples, 0.02)


def slide_down():
    """A whistle sliding down an octave and a half with a slow wobble: the sound of a fall."""
    length = int(RATE * 0.95)
    samples = []
    phase = 0.0
    for n in range(length):
        t = n / RATE
        frequency = 880.0 * 2 ** (-1.5 * t / 0.95) * (1 + 0.03 * math.sin(2 * math.pi * 7 * t))
        phase += 2 * math.pi * frequency / RATE
        envelope = min(1.0, t / 0.01) * (1 - 0.6 * t / 0.95)
        samples.append(0.9 * envelope * (0.8 * math.sin(phase) + 0.2 * math.sin(2 * phase)))
    return fade_out(samples, 0.05)


def fade_out(samples, seconds):
    """Ends the sound at silence, so it stops without a click."""
    count = int(RATE * seconds)
    for i in range(count):
        samples[-count + i] *= 1 - i / count
    return samples


def write_all_effects(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    write_wav(os.path.join(out_dir, "se_itemget.wav"), chime())
    write_wav(os.path.join(out_dir, "se_fall.wav"), slide_down())
