"""Small drawing helpers shared by the sprite, tile and screen pictures."""
from PIL import Image, ImageDraw

TRANSPARENT = (0, 0, 0, 0)
OUTLINE = (34, 24, 40, 255)


def from_rows(rows, palette):
    """An RGBA image from rows of palette letters; '.' is transparent."""
    width = len(rows[0])
    for number, row in enumerate(rows):
        if len(row) != width:
            raise ValueError(f"row {number} is {len(row)} wide, not {width}: {row!r}")
    image = Image.new("RGBA", (width, len(rows)), TRANSPARENT)
    pixels = image.load()
    for y, row in enumerate(rows):
        for x, letter in enumerate(row):
            if letter != ".":
                pixels[x, y] = palette[letter]
    return image


def add_outline(image, colour=OUTLINE):
    """Rings the opaque shape with a one-pixel line, so a sprite reads against any background."""
    source = image.load()
    outlined = image.copy()
    pixels = outlined.load()
    width, height = image.size
    for y in range(height):
        for x in range(width):
            if source[x, y][3]:
                continue
            neighbours = ((x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if any(0 <= nx < width and 0 <= ny < height and source[nx, ny][3] for nx, ny in neighbours):
                pixels[x, y] = colour
    return outlined


def mirrored(image):
    return image.transpose(Image.Transpose.FLIP_LEFT_RIGHT)


def shade(colour, factor):
    """The colour made darker (factor < 1) or lighter (factor > 1), alpha kept."""
    r, g, b = (max(0, min(255, int(channel * factor))) for channel in colour[:3])
    return (r, g, b, colour[3] if len(colour) > 3 else 255)


def vertical_gradient(size, top, bottom):
    width, height = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (width - 1, y)], fill=colour)
    return image


def sheet(cells, columns):
    """Cells of one size laid out row by row, as the game cuts them again."""
    cell_w, cell_h = cells[0].size
    rows = (len(cells) + columns - 1) // columns
    image = Image.new("RGBA", (cell_w * columns, cell_h * rows), TRANSPARENT)
    for index, cell in enumerate(cells):
        image.paste(cell, ((index % columns) * cell_w, (index // columns) * cell_h))
    return image


def save_png(image, path):
    """PNG without time stamps or other chunks that would change from run to run."""
    image.save(path, "PNG", optimize=True)
