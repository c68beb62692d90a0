"""The three stage tunes: the score of each and how it is played.

Tempos are chosen so that a beat lasts a whole number of microseconds (the MIDI tempo) and of samples
at 44100 Hz, and the loop a whole number of the synthesiser's 64-sample blocks: every pass of the loop
then renders to the same samples, which is what lets the cut loop join without a seam.
"""
from arrangement import Arrangement
from midi_file import Track

GREEN_HILLS = {
    "tempo": 125,
    "bars": ["C", "Am", "F", "G", "C", "Am", "Dm G", "C",
             "F", "G", "Em", "Am", "F", "G", "C", "G7"],
    "melody": """
        E5:1 G5:1 C6:1.5 B5:0.5   A5:1 E5:1 C5:1 E5:1   F5:1.5 E5:0.5 D5:1 C5:1   D5:2 G4:1 r:1
        E5:1 G5:1 C6:1.5 D6:0.5   E6:1 D6:0.5 C6:0.5 A5:2   F5:1 A5:1 G5:1 B4:1   C5:3 r:1
        A5:1.5 G5:0.5 F5:1 A5:1   B5:1.5 A5:0.5 G5:1 D5:1   G5:1 E5:1 B4:1 E5:1   A5:1 C6:1 B5:1 A5:1
        F5:1 A5:1 C6:1 A5:1   B5:1 D6:1 B5:1 G5:1   E5:0.5 G5:0.5 C6:1 G5:1 E5:1   D5:1 F5:1 G5:1 B5:1
    """,
}

NIGHT_WOODS = {
    "tempo": 100,
    "bars": ["Am", "F", "C", "G", "Am", "F", "Dm", "E7",
             "F", "G", "Em", "Am", "Dm", "Am", "F", "E7"],
    "melody": """
        E5:1.5 A5:0.5 C6:1 B5:1   A5:2 F5:1 E5:1   G5:1.5 E5:0.5 C5:1 E5:1   D5:3 r:1
        E5:1.5 A5:0.5 C6:1 D6:1   E6:1.5 D6:0.5 C6:1 A5:1   F5:1 A5:1 D6:1 C6:1   B5:2 G#5:1 r:1
        C6:1.5 A5:0.5 F5:1 A5:1   B5:1.5 G5:0.5 D5:1 G5:1   B5:1 G5:1 E5:1 G5:1   A5:3 r:1
        F5:1 A5:1 D6:1.5 C6:0.5   C6:1 B5:1 A5:1 E5:1   F5:1 A5:1 C6:1 B5:1   G#5:2 B5:1 E5:1
    """,
}

LAST_CASTLE = {
    "tempo": 150,
    "bars": ["Dm", "Bb", "C", "A7", "Dm", "Bb", "Gm", "A7",
             "Bb", "C", "Am", "Dm", "Gm", "C", "F", "A7",
             "Dm", "Dm", "Bb", "Bb", "Gm", "A7", "Dm", "A7"],
    "melody": """
        D5:0.5 F5:0.5 A5:1 D6:1 A5:1   Bb5:1.5 A5:0.5 G5:1 F5:1
        E5:0.5 G5:0.5 C6:1 E5:1 G5:1   A5:2 C#6:1 E6:1
        F6:1 E6:0.5 D6:0.5 A5:1 D6:1   D6:1.5 C6:0.5 Bb5:1 F5:1   G5:1 Bb5:1 D6:1 Bb5:1   A5:1 G5:1 E5:1 C#5:1
        D5:1 F5:1 Bb5:1.5 A5:0.5   G5:1 E5:1 C5:1 E5:1   A5:1.5 G5:0.5 E5:1 C5:1   D5:2 F5:1 A5:1
        Bb5:1.5 A5:0.5 G5:1 D5:1   E5:1 G5:1 C6:1 E6:1   F6:1.5 E6:0.5 C6:1 A5:1   E6:2 C#6:1 A5:1
        A5:0.5 A5:0.5 D6:1 A5:0.5 A5:0.5 F5:1   E5:0.5 F5:0.5 G5:1 A5:2
        Bb5:0.5 Bb5:0.5 F6:1 D6:0.5 Bb5:0.5 F5:1   G5:0.5 A5:0.5 Bb5:1 D6:2
        D6:1 Bb5:1 G5:1 Bb5:1   C#6:1 E6:1 A5:1.5 r:0.5   F6:1 D6:1 A5:1 F5:1   E5:1 G5:1 A5:1 C#6:1
    """,
}


def green_hills(passes):
    """Stage 1: a bright walk in C major, square lead over electric piano."""
    tune = Arrangement(GREEN_HILLS, passes)
    tune.melody(0, 80, 90, 96)
    tune.chords(1, 4, 80, "skip", 70)
    tune.bass(2, 38, 100, "bounce", 96)
    tune.drums(90, {"k": "x.......x.x.....", "s": "....x.......x...", "h": "x.x.x.x.x.x.x.x."}, 84)
    return tune


def night_woods(passes):
    """Stage 2: a quiet night in A minor, flute over a warm pad and a harp."""
    tune = Arrangement(NIGHT_WOODS, passes)
    tune.melody(0, 73, 100, 92)
    tune.chords(1, 89, 70, "hold", 60)
    tune.broken(2, 46, 85, "rise", 64)
    tune.bass(3, 32, 100, "stroll", 90)
    tune.drums(70, {"k": "x.........x.....", "r": "....x.......x...", "h": "x...x...x...x..."}, 64)
    return tune


def last_castle(passes):
    """Stage 3: a driving finale in D minor, saw lead over strings and brass stabs."""
    tune = Arrangement(LAST_CASTLE, passes)
    tune.melody(0, 81, 80, 96)
    tune.chords(1, 48, 80, "hold", 70)
    tune.chords(2, 61, 50, "skip", 60, floor=58)
    tune.bass(3, 38, 100, "drive", 96)
    tune.drums(90, {"k": "x...x...x...x.x.", "s": "....x.......x..x", "h": "x.x.x.x.x.x.x.x."}, 84)
    return tune


TUNES = ((1, GREEN_HILLS, green_hills), (2, NIGHT_WOODS, night_woods), (3, LAST_CASTLE, last_castle))


def tempo_track(score):
    track = Track()
    track.tempo(60_000_000 // score["tempo"])
    return track
