"""Renders the stage tunes to looping MP3s.

Each tune is rendered for three passes of its loop and the second pass is kept: its head already holds
the ringing tail of the pass before, as the head of a replay follows the end of the kept pass. The
synthesiser's reverb drifts a little from pass to pass, so the kept head is cross-faded from the third
pass's head, which is what truly follows the kept end: the PCM then loops without a seam. lame keeps its
encoder delay and padding in its info frame, which the engine honours, so the MP3 loops as the PCM does.
"""
import array
import os
import subprocess
import sys
import tempfile
import wave

from tunes import TUNES, tempo_track

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
CHANNELS = 2
RENDER_BLOCK = 64  # samples the synthesiser renders between two looks at its event queue
PASSES = 3
JOIN_FRAMES = 2 * RATE  # length of the cross-fade at the head of the loop
PEAK = 0.89 * 32767  # about 1 dB under full scale
BITRATE = 112  # kbit/s


def loop_frames(score):
    frames = len(score["bars"]) * 4 * RATE * 60 / score["tempo"]
    if frames != int(frames) or int(frames) % RENDER_BLOCK:
        sys.exit(f"tempo {score['tempo']} with {len(score['bars'])} bars does not fill whole render blocks")
    return int(frames)


def render(midi_path, wav_path):
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-C", "0", "-R", "1", "-g", "0.5", "-r", str(RATE),
                    "-O", "s16", "-T", "wav", "-F", wav_path, SOUND_FONT, midi_path], check=True)


def read_samples(wav_path):
    with wave.open(wav_path, "rb") as source:
        if (source.getnchannels(), source.getsampwidth(), source.getframerate()) != (CHANNELS, 2, RATE):
            sys.exit(f"{wav_path}: the synthesiser wrote an unexpected format")
        samples = array.array("h")
        samples.frombytes(source.readframes(source.getnframes()))
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def seam_error(samples, frames):
    """How far the render strays from repeating itself at the loop point, relative to the peak."""
    first = samples[frames * CHANNELS:(frames + JOIN_FRAMES) * CHANNELS]
    second = samples[2 * frames * CHANNELS:(2 * frames + JOIN_FRAMES) * CHANNELS]
    peak = max(1, max(abs(value) for value in first))
    return max(abs(a - b) for a, b in zip(first, second)) / peak


def joined_loop(samples, frames):
    """The second pass, its head faded in from the third pass's head so that its end runs on into it."""
    loop = array.array("h", samples[frames * CHANNELS:2 * frames * CHANNELS])
    follow = 2 * frames * CHANNELS
    count = JOIN_FRAMES * CHANNELS
    for index in range(count):
        weight = (index // CHANNELS) / JOIN_FRAMES
        loop[index] = int(round(samples[follow + index] * (1 - weight) + loop[index] * weight))
    return loop


def normalised(samples):
    scale = PEAK / max(1, max(abs(value) for value in samples))
    return array.array("h", (int(round(value * scale)) for value in samples))


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(CHANNELS)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(samples.tobytes())


def encode(wav_path, mp3_path):
    subprocess.run(["lame", "--quiet", "--cbr", "-b", str(BITRATE), "--resample", "44.1", "-q", "2", wav_path,
                    mp3_path],
                   check=True)


def write_tune(number, score, arrange, out_dir, work_dir):
    frames = loop_frames(score)
    midi_path = os.path.join(work_dir, f"stage{number}.mid")
    with open(midi_path, "wb") as out:
        out.write(arrange(PASSES).midi(tempo_track(score)))
    rendered = os.path.join(work_dir, f"stage{number}.wav")
    render(midi_path, rendered)
    samples = read_samples(rendered)
    if len(samples) < (2 * frames + JOIN_FRAMES) * CHANNELS:
        sys.exit(f"stage {number}: the render is shorter than its passes")
    drift = seam_error(samples, frames)
    print(f"  bgm_stage{number}: {frames / RATE:.2f} s loop, passes differ by {drift:.4f} of the peak")
    loop = normalised(joined_loop(samples, frames))
    cut = os.path.join(work_dir, f"loop{number}.wav")
    write_wav(cut, loop)
    encode(cut, os.path.join(out_dir, f"bgm_stage{number}.mp3"))


def write_all_tunes(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work_dir:
        for number, score, arrange in TUNES:
            write_tune(number, score, arrange, out_dir, work_dir)
