"""Standard MIDI files (format 1) written byte by byte: only what the tunes use."""
import struct

TICKS_PER_BEAT = 480
DRUM_CHANNEL = 9


def variable_length(value):
    """A MIDI variable-length quantity: seven bits a byte, high bit set on all but the last."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self):
        self.events = []  # (tick, order, bytes): at one tick, note-offs go before note-ons

    def tempo(self, microseconds_per_beat):
        self.events.append((0, 0, b"\xff\x51\x03" + microseconds_per_beat.to_bytes(3, "big")))

    def program(self, channel, program):
        self.events.append((0, 1, bytes((0xC0 | channel, program))))

    def control(self, channel, controller, value, tick=0):
        self.events.append((tick, 1, bytes((0xB0 | channel, controller, value))))

    def note(self, channel, pitch, start_beat, length_beats, velocity):
        start = round(start_beat * TICKS_PER_BEAT)
        end = max(start + 1, round((start_beat + length_beats) * TICKS_PER_BEAT))
        self.events.append((start, 2, bytes((0x90 | channel, pitch, velocity))))
        self.events.append((end, 0, bytes((0x80 | channel, pitch, 0))))

    def chunk(self):
        body = bytearray()
        now = 0
        for tick, _, data in sorted(self.events, key=lambda event: (event[0], event[1])):
            body += variable_length(tick - now) + data
            now = tick
        body += variable_length(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def midi_bytes(tracks):
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS_PER_BEAT)
    return header + b"".join(track.chunk() for track in tracks)
