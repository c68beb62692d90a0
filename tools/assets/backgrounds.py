"""The two stage backgrounds, 1280 x 480: twice the screen's width, so the camera slides them at half
the map's pace. Stage 1 (and stage 3, which shows the same picture) is a day over green hills; stage 2 a
night over dark woods, where the game writes its HUD in white. Sun and moon sit far enough right that
no scroll brings them under the HUD's texts in the top left corner.
"""
import math
import random

from PIL import Image, ImageDraw

from pixel_art import vertical_gradient

WIDTH, HEIGHT = 1280, 480


def ridge(rng, base_y, roughness, waves):
    """Heights of a hill line across the picture: a few long swells plus small bumps."""
    phases = [rng.uniform(0, 2 * math.pi) for _ in waves]
    heights = []
    for x in range(WIDTH):
        y = base_y
        for (length, amplitude), phase in zip(waves, phases):
            y += amplitude * math.sin(2 * math.pi * x / length + phase)
        heights.append(y + rng.uniform(-roughness, roughness))
    return heights


def fill_below(draw, heights, colour):
    for x, top in enumerate(heights):
        draw.line([(x, int(top)), (x, HEIGHT - 1)], fill=colour)


def cloud(draw, x, y, scale, colour, shadow):
    puffs = ((0, 8, 22), (16, 0, 26), (36, 6, 22), (52, 12, 16))
    for dx, dy, radius in puffs:
        r = radius * scale
        draw.ellipse((x + dx * scale - r, y + dy * scale - r + 4, x + dx * scale + r, y + dy * scale + r + 4),
                     fill=shadow)
    for dx, dy, radius in puffs:
        r = radius * scale
        draw.ellipse((x + dx * scale - r, y + dy * scale - r, x + dx * scale + r, y + dy * scale + r),
                     fill=colour)


def crescent(image, box, bite, colour):
    """A moon with a bite taken out by a second disc, the sky left showing through the bite."""
    mask = Image.new("L", image.size, 0)
    mask_draw = ImageDraw.Draw(mask)
    mask_draw.ellipse(box, fill=255)
    left, top, right, bottom = box
    mask_draw.ellipse((left + bite, top - bite // 4, right + bite, bottom - bite // 4), fill=0)
    image.paste(colour, mask=mask)


def tree(draw, x, ground_y, height, leaves, trunk):
    draw.rectangle((x - 3, ground_y - height // 3, x + 3, ground_y), fill=trunk)
    for level in range(3):
        half = (height // 3) - level * (height // 12)
        top = ground_y - height + level * height // 4
        draw.polygon([(x, top), (x - half, top + height // 2), (x + half, top + height // 2)], fill=leaves)


def day_background():
    rng = random.Random(11)
    image = vertical_gradient((WIDTH, HEIGHT), (84, 160, 240), (200, 232, 255))
    draw = ImageDraw.Draw(image)
    draw.ellipse((980, 50, 1060, 130), fill=(255, 246, 190))
    draw.ellipse((990, 60, 1050, 120), fill=(255, 236, 140))
    for index in range(9):
        cloud(draw, 60 + index * 140 + rng.randrange(40), 40 + rng.randrange(110), rng.uniform(0.7, 1.2),
              (255, 255, 255), (214, 230, 246))
    fill_below(draw, ridge(rng, 250, 1.5, ((520, 50), (230, 24))), (150, 178, 214))
    fill_below(draw, ridge(rng, 320, 1.0, ((400, 34), (170, 14))), (112, 180, 120))
    near = ridge(rng, 380, 0.5, ((300, 22), (130, 8)))
    fill_below(draw, near, (74, 150, 82))
    for x in range(20, WIDTH, 46):
        x += rng.randrange(20)
        tree(draw, x, int(near[min(x, WIDTH - 1)]) + 6, rng.randrange(40, 70), (40, 112, 64), (98, 70, 44))
    fill_below(draw, [440 + 4 * math.sin(x / 50) for x in range(WIDTH)], (60, 124, 70))
    return image


def night_background():
    rng = random.Random(23)
    image = vertical_gradient((WIDTH, HEIGHT), (10, 12, 44), (44, 40, 96))
    draw = ImageDraw.Draw(image)
    for _ in range(260):
        x, y = rng.randrange(WIDTH), rng.randrange(300)
        brightness = rng.randrange(120, 256)
        draw.point((x, y), fill=(brightness, brightness, min(255, brightness + 30)))
        if brightness > 235:
            draw.point((x + 1, y), fill=(brightness, brightness, 255))
            draw.point((x, y + 1), fill=(brightness, brightness, 255))
    crescent(image, (880, 50, 960, 130), 26, (250, 246, 214))
    fill_below(draw, ridge(rng, 270, 1.5, ((480, 46), (210, 20))), (34, 34, 80))
    far = ridge(rng, 330, 1.0, ((380, 30), (150, 12)))
    fill_below(draw, far, (24, 40, 62))
    for x in range(10, WIDTH, 30):
        x += rng.randrange(14)
        tree(draw, x, int(far[min(x, WIDTH - 1)]) + 30, rng.randrange(50, 90), (18, 50, 54), (24, 30, 40))
    for _ in range(36):
        x, y = rng.randrange(WIDTH), rng.randrange(300, 460)
        draw.point((x, y), fill=(220, 255, 140))
    fill_below(draw, [430 + 6 * math.sin(x / 70) for x in range(WIDTH)], (14, 28, 40))
    return image
