"""Turns a tune's score (chords, melody, styles) into MIDI tracks.

A score names one chord or more per bar (a bar with several shares its four beats between them), a
melody as "pitch:beats" tokens ("r" rests), and a style for each accompanying part: the bass, the
chords, an optional broken-chord part and the drums. Every part is derived from the chords, so the
harmony stays in one place.
"""
from midi_file import DRUM_CHANNEL, Track, midi_bytes

BEATS_PER_BAR = 4
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
                "maj7": (0, 4, 7, 11)}

BASS_STYLES = {
    # (beat, length, semitones above the root)
    "bounce": ((0, 0.9, 0), (1, 0.9, 7), (2, 0.9, 0), (3, 0.4, 7), (3.5, 0.4, 12)),
    "stroll": ((0, 1.9, 0), (2, 1.4, 7), (3.5, 0.45, 12)),
    "drive": tuple((step * 0.5, 0.45, 12 if step % 4 == 3 else 0) for step in range(8)),
}
CHORD_STYLES = {
    # (beat, length) of each strike of the whole chord
    "skip": ((0, 0.45), (1, 0.45), (2, 0.45), (2.5, 0.45), (3.5, 0.45)),
    "hold": ((0, 4.0),),
}
BROKEN_STYLES = {
    # (beat, length, index into the chord's notes from the bottom, octaves up)
    "rise": tuple((step * 0.5, 0.5, step % 4, step // 4) for step in range(8)),
}
DRUM_KEYS = {"k": 36, "s": 38, "r": 37, "h": 42, "o": 46, "c": 49}


def pitch_number(name):
    """'C#5' -> 73: MIDI numbers with middle C as C4 = 60."""
    semitone = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone, rest = semitone + 1, rest[1:]
    elif rest.startswith("b"):
        semitone, rest = semitone - 1, rest[1:]
    return 12 * (int(rest) + 1) + semitone


def parse_chord(name):
    root_length = 2 if len(name) > 1 and name[1] in "#b" else 1
    root = pitch_number(name[:root_length] + "0") % 12
    return root, CHORD_SHAPES[name[root_length:]]


def chord_spans(bars):
    """(start beat, length, root, shape) for every chord of every bar."""
    spans = []
    for bar, names in enumerate(bars):
        chords = names.split()
        share = BEATS_PER_BAR / len(chords)
        for index, name in enumerate(chords):
            root, shape = parse_chord(name)
            spans.append((bar * BEATS_PER_BAR + index * share, share, root, shape))
    return spans


def melody_notes(melody):
    """(start beat, length, pitch) for the melody tokens; rests only move the clock."""
    notes, beat = [], 0.0
    for token in melody.split():
        name, length = token.split(":")
        if name != "r":
            notes.append((beat, float(length), pitch_number(name)))
        beat += float(length)
    return notes, beat


def voiced(root, shape, floor):
    """The chord's notes in close position, its lowest at or above the floor pitch."""
    base = floor + (root - floor) % 12
    return [base + interval for interval in shape]


def accent(beat):
    """Louder on the beat, loudest on the bar's first: the pulse a player would give."""
    if beat % BEATS_PER_BAR == 0:
        return 1.0
    return 0.85 if beat % 1 == 0 else 0.7


def strikes(pattern, share):
    """The strikes of a one-bar pattern that fall inside a chord's share of the bar, cut to fit it."""
    return [(beat, min(length, share - beat)) + tuple(rest)
            for beat, length, *rest in pattern if beat < share]


class Arrangement:
    def __init__(self, score, passes):
        self.score = score
        self.passes = passes
        self.loop_beats = len(score["bars"]) * BEATS_PER_BAR
        self.tracks = []

    def part(self, channel, program, volume):
        track = Track()
        if channel != DRUM_CHANNEL:
            track.program(channel, program)
        track.control(channel, 7, volume)
        self.tracks.append(track)
        return track

    def each_pass(self):
        return (index * self.loop_beats for index in range(self.passes))

    def melody(self, channel, program, volume, velocity):
        notes, length = melody_notes(self.score["melody"])
        if length != self.loop_beats:
            raise ValueError(f"melody lasts {length} beats, the chords {self.loop_beats}")
        track = self.part(channel, program, volume)
        for offset in self.each_pass():
            for beat, duration, pitch in notes:
                track.note(channel, pitch, offset + beat, duration * 0.95, int(velocity * accent(beat)))

    def bass(self, channel, program, volume, style, velocity):
        track = self.part(channel, program, volume)
        for offset in self.each_pass():
            for start, share, root, _ in chord_spans(self.score["bars"]):
                for beat, length, interval in strikes(BASS_STYLES[style], share):
                    pitch = 36 + (root - 36) % 12 + interval
                    track.note(channel, pitch, offset + start + beat, length, int(velocity * accent(beat)))

    def chords(self, channel, program, volume, style, velocity, floor=55):
        track = self.part(channel, program, volume)
        for offset in self.each_pass():
            for start, share, root, shape in chord_spans(self.score["bars"]):
                for beat, length in strikes(CHORD_STYLES[style], share):
                    loudness = int(velocity * accent(beat))
                    for pitch in voiced(root, shape, floor):
                        track.note(channel, pitch, offset + start + beat, length, loudness)

    def broken(self, channel, program, volume, style, velocity, floor=60):
        track = self.part(channel, program, volume)
        for offset in self.each_pass():
            for start, share, root, shape in chord_spans(self.score["bars"]):
                notes = voiced(root, shape[:3], floor)
                for beat, length, index, octave in strikes(BROKEN_STYLES[style], share):
                    pitch = notes[index % len(notes)] + 12 * (octave + index // len(notes))
                    track.note(channel, pitch, offset + start + beat, length, velocity)

    def drums(self, volume, grooves, velocity):
        """grooves: drum letter -> 16 steps a bar, 'x' a hit, '.' none."""
        track = self.part(DRUM_CHANNEL, 0, volume)
        bars = len(self.score["bars"])
        for offset in self.each_pass():
            for bar in range(bars):
                for letter, steps in grooves.items():
                    for step, hit in enumerate(steps):
                        if hit == "x":
                            beat = bar * BEATS_PER_BAR + step / 4
                            track.note(DRUM_CHANNEL, DRUM_KEYS[letter], offset + beat, 0.25,
                                       int(velocity * accent(step / 4)))

    def midi(self, tempo_track):
        return midi_bytes([tempo_track] + self.tracks)
