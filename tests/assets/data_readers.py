"""Readers for the game's data files, standard library only, so the check needs nothing installed.

PNG: 8-bit truecolour with or without alpha, not interlaced (what the generator writes); BMP:
uncompressed 24-bit; MP3: MPEG-1 Layer III frame headers; the map and enemy texts as the game reads them.
"""
import struct
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_CHANNELS = {2: 3, 6: 4}  # colour type -> samples per pixel


class Picture:
    def __init__(self, width, height, channels, rows):
        self.width, self.height, self.channels, self.rows = width, height, channels, rows

    def pixel(self, x, y):
        start = x * self.channels
        return tuple(self.rows[y][start:start + self.channels])

    def region_has_opaque_pixels(self, left, top, width, height):
        """True when some pixel of the region is drawn: any pixel without alpha, or alpha above 0."""
        if self.channels < 4:
            return True
        return any(self.rows[y][x * 4 + 3]
                   for y in range(top, top + height) for x in range(left, left + width))


def png_chunks(data):
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG file")
    position = len(PNG_SIGNATURE)
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    return (left, up, up_left)[distances.index(min(distances))]


def unfilter(raw, width, height, channels):
    stride = width * channels
    rows, previous, position = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[position], bytearray(raw[position + 1:position + 1 + stride])
        position += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up_left = previous[i - channels] if i >= channels else 0
            up = previous[i]
            predictor = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
            line[i] = (line[i] + predictor) & 0xFF
        rows.append(line)
        previous = line
    return rows


def read_png(path):
    with open(path, "rb") as source:
        data = source.read()
    header, compressed = None, b""
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in PNG_CHANNELS or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour_type}, interlace {interlace}: "
                         "not a form read here")
    channels = PNG_CHANNELS[colour_type]
    return Picture(width, height, channels, unfilter(zlib.decompress(compressed), width, height, channels))


def read_bmp(path):
    """Returns (bits per pixel, Picture with RGB rows top-down)."""
    with open(path, "rb") as source:
        data = source.read()
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    offset = struct.unpack("<I", data[10:14])[0]
    width, height, _, bits, compression = struct.unpack("<iiHHI", data[18:34])
    if bits != 24 or compression != 0:
        return bits, None
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        stored = y if height < 0 else abs(height) - 1 - y
        line = data[offset + stored * stride:offset + stored * stride + width * 3]
        rgb = (value for i in range(0, len(line), 3) for value in (line[i + 2], line[i + 1], line[i]))
        rows.append(bytes(rgb))
    return bits, Picture(width, abs(height), 3, rows)


MP3_BITRATES = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)
MP3_RATES = (44100, 48000, 32000)
MP3_SAMPLES_PER_FRAME = 1152


def mp3_frames(data):
    """Yields (offset, length, sample rate) of each MPEG-1 Layer III frame, after any ID3v2 tag."""
    position = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        position = 10 + ((size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3])
    while position + 4 <= len(data):
        if data[position:position + 3] == b"TAG":
            return
        head = struct.unpack(">I", data[position:position + 4])[0]
        if head >> 21 != 0x7FF or (head >> 19) & 3 != 3 or (head >> 17) & 3 != 1:
            raise ValueError(f"no MPEG-1 Layer III frame at byte {position}")
        bitrate_index, rate_index, padding = (head >> 12) & 15, (head >> 10) & 3, (head >> 9) & 1
        if bitrate_index in (0, 15) or rate_index == 3:
            raise ValueError(f"free or bad bit rate or sample rate at byte {position}")
        rate = MP3_RATES[rate_index]
        length = 144000 * MP3_BITRATES[bitrate_index] // rate + padding
        yield position, length, rate
        position += length


def mp3_seconds(path):
    with open(path, "rb") as source:
        data = source.read()
    frames = list(mp3_frames(data))
    return len(frames) * MP3_SAMPLES_PER_FRAME / frames[0][2], data[frames[0][0]:frames[0][0] + frames[0][1]]


def text_lines(data, path):
    """The lines of a text the game reads: it ends each at CR LF and nowhere else."""
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        raise ValueError(f"{path}: a line ends without CR LF")
    return data.split(b"\r\n")


def read_map(path):
    """(width, height, rows of cell codes, goal rectangle) as the game takes them."""
    with open(path, "rb") as source:
        data = source.read()
    lines = text_lines(data, path)
    width, height = (int(field) for field in lines[0].split())
    goal = tuple(int(field) for field in lines[1].split())
    rows = [[byte - ord("0") for byte in line] for line in lines[2:2 + height]]
    return width, height, rows, goal


def read_enemies(path):
    """(count, list of (slot, type, x, y, extra))."""
    with open(path, "rb") as source:
        data = source.read()
    lines = text_lines(data, path)
    count = int(lines[0])
    records = [tuple(int(field) for field in line.split()) for line in lines[1:1 + count]]
    return count, records
