"""The 20 x 20 map tiles and the jewel.

Grass (tile1) and soil (tile2) join without a seam: soil repeats its speckle pattern across every edge
and grass continues the soil below its turf, so a ground of many cells reads as one piece. Brick
(block1.bmp) is a 24-bit BMP: the game draws it with black as the see-through colour, so its corners are
pure black and nothing else in it is. Stone (tile4) is a bevelled slab for ledges in the air.
"""
import random

from PIL import Image, ImageDraw

from pixel_art import TRANSPARENT, add_outline, shade

SIZE = 20
KEY_BLACK = (0, 0, 0)
SOIL = (150, 96, 56)
SOIL_DARK = (118, 72, 42)
SOIL_LIGHT = (178, 122, 74)
GRASS = (88, 186, 72)
GRASS_DARK = (52, 138, 54)
GRASS_LIGHT = (150, 222, 104)


def soil_pattern(seed):
    """A speckled soil square whose pattern wraps at every edge."""
    rng = random.Random(seed)
    image = Image.new("RGB", (SIZE, SIZE), SOIL)
    pixels = image.load()
    for _ in range(26):
        x, y = rng.randrange(SIZE), rng.randrange(SIZE)
        pixels[x, y] = SOIL_DARK
        pixels[(x + 1) % SIZE, y] = SOIL_DARK
    for _ in range(12):
        pixels[rng.randrange(SIZE), rng.randrange(SIZE)] = SOIL_LIGHT
    for x, y in ((4, 6), (14, 14)):
        for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            pixels[(x + dx) % SIZE, (y + dy) % SIZE] = (128, 118, 110)
    return image


def soil_tile():
    return soil_pattern(7).convert("RGBA")


def grass_tile():
    """Turf over the same soil: the blades' tips stay inside the cell so the row above stays clear."""
    image = soil_pattern(7).convert("RGBA")
    pixels = image.load()
    for x in range(SIZE):
        depth = 6 + (1 if x % 5 in (1, 2) else 0) + (1 if x % 7 == 3 else 0)
        for y in range(depth):
            pixels[x, y] = GRASS_LIGHT if y < 2 else GRASS
        pixels[x, depth - 1] = GRASS_DARK
        pixels[x, depth] = shade(SOIL_DARK, 0.8)
    for x in range(0, SIZE, 4):
        pixels[x + 1, 2] = GRASS_DARK
        pixels[x + 2, 3] = GRASS_DARK
    return image


def brick_tile():
    """Two courses of bricks in running bond, corners cut away in the key colour."""
    mortar = (206, 188, 168)
    brick = (186, 74, 50)
    image = Image.new("RGB", (SIZE, SIZE), mortar)
    draw = ImageDraw.Draw(image)
    courses = ((0, 9, (0, 10, 20)), (10, 19, (-5, 5, 15)))
    for top, bottom, starts in courses:
        for left in starts:
            box = (max(0, left + 1), top + 1, min(SIZE - 1, left + 9), bottom - 1)
            draw.rectangle(box, fill=brick)
            draw.line((box[0], box[1], box[2], box[1]), fill=shade(brick, 1.3)[:3])
            draw.line((box[0], box[3], box[2], box[3]), fill=shade(brick, 0.7)[:3])
    draw.rectangle((0, 0, SIZE - 1, SIZE - 1), outline=(96, 40, 32))
    for x, y in ((0, 0), (1, 0), (0, 1), (SIZE - 1, 0), (SIZE - 2, 0), (SIZE - 1, 1),
                 (0, SIZE - 1), (1, SIZE - 1), (0, SIZE - 2), (SIZE - 1, SIZE - 1), (SIZE - 2, SIZE - 1),
                 (SIZE - 1, SIZE - 2)):
        image.putpixel((x, y), KEY_BLACK)
    return image


def stone_tile():
    base = (150, 156, 170)
    image = Image.new("RGBA", (SIZE, SIZE), base + (255,))
    draw = ImageDraw.Draw(image)
    draw.polygon([(0, 0), (SIZE - 1, 0), (SIZE - 3, 2), (2, 2), (2, SIZE - 3), (0, SIZE - 1)],
                 fill=(204, 208, 220))
    draw.polygon([(SIZE - 1, 0), (SIZE - 1, SIZE - 1), (0, SIZE - 1), (2, SIZE - 3), (SIZE - 3, SIZE - 3),
                  (SIZE - 3, 2)], fill=(96, 100, 118))
    crack = (112, 116, 132)
    draw.line((5, 5, 8, 9), fill=crack)
    draw.line((8, 9, 7, 13), fill=crack)
    draw.point((14, 13), fill=crack)
    draw.rectangle((0, 0, SIZE - 1, SIZE - 1), outline=(60, 62, 78))
    return image


def jewel():
    image = Image.new("RGBA", (SIZE, SIZE), TRANSPARENT)
    draw = ImageDraw.Draw(image)
    body = (40, 210, 230, 255)
    draw.polygon([(5, 4), (14, 4), (18, 8), (10, 18), (1, 8)], fill=body)
    draw.polygon([(5, 4), (8, 8), (1, 8)], fill=shade(body, 1.35))
    draw.polygon([(8, 8), (11, 8), (14, 4), (5, 4)], fill=shade(body, 1.2))
    draw.polygon([(11, 8), (18, 8), (14, 4)], fill=shade(body, 0.9))
    draw.polygon([(1, 8), (8, 8), (10, 18)], fill=shade(body, 0.85))
    draw.polygon([(11, 8), (18, 8), (10, 18)], fill=shade(body, 0.6))
    image = add_outline(image, (20, 60, 90, 255))
    draw = ImageDraw.Draw(image)
    draw.line((6, 6, 7, 6), fill=(255, 255, 255, 255))
    draw.point((16, 1), fill=(255, 255, 255, 255))
    draw.line((15, 1, 17, 1), fill=(255, 255, 255, 200))
    draw.line((16, 0, 16, 2), fill=(255, 255, 255, 200))
    return image
