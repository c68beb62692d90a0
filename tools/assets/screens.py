"""The 640 x 480 screens shown between stretches of play: title, continue, game over, and the backdrop
of the result screen, on which the game itself writes the stage, the clear time, the score and the
grades (white and red, 35 pixels high, at x 100 and x 430-450, y 50, 150 and 300).
"""
from PIL import Image, ImageDraw, ImageFont

from backgrounds import day_background, night_background
from enemy_sprites import CREATURES, FRONT, SIDE, brute_facing_right
from pixel_art import add_outline, mirrored, vertical_gradient
from player_sprite import player_sheet
from tiles import brick_tile, grass_tile, jewel, soil_tile

SCREEN = (640, 480)
ROUNDED_FACE = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf"
GOTHIC_FACE = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
INK = (34, 24, 40)
WHITE = (255, 255, 255)
GOLD = (255, 214, 64)


def font(size, face=ROUNDED_FACE):
    return ImageFont.truetype(face, size)


def centred_text(draw, y, text, size, fill, stroke=0, stroke_fill=INK, face=ROUNDED_FACE):
    typeface = font(size, face)
    width = draw.textlength(text, font=typeface)
    draw.text(((SCREEN[0] - width) / 2, y), text, font=typeface, fill=fill, stroke_width=stroke,
              stroke_fill=stroke_fill)


def logo(image, y, text, size, fill, shadow):
    """Big lettering with a thick outline and a drop shadow."""
    draw = ImageDraw.Draw(image)
    typeface = font(size)
    x = (SCREEN[0] - draw.textlength(text, font=typeface)) / 2
    draw.text((x + 6, y + 7), text, font=typeface, fill=shadow, stroke_width=8, stroke_fill=shadow)
    draw.text((x, y), text, font=typeface, fill=fill, stroke_width=8, stroke_fill=INK)


def scaled(image, factor):
    return image.resize((image.width * factor, image.height * factor), Image.Resampling.NEAREST)


def ground_strip(image, top, columns=32):
    grass, soil = grass_tile(), soil_tile()
    for column in range(columns):
        image.alpha_composite(grass, (column * 20, top))
        for row in range(1, (SCREEN[1] - top) // 20 + 1):
            image.alpha_composite(soil, (column * 20, top + row * 20))


def keyed_brick():
    """The brick as the game shows it: its black corners see-through."""
    brick = brick_tile().convert("RGBA")
    pixels = brick.load()
    for y in range(brick.height):
        for x in range(brick.width):
            if pixels[x, y][:3] == (0, 0, 0):
                pixels[x, y] = (0, 0, 0, 0)
    return brick


def panel(draw, box, fill=(20, 24, 60, 200), outline=GOLD):
    draw.rounded_rectangle(box, radius=14, fill=fill, outline=outline, width=3)


def panel_over(image, box, fill=(20, 24, 60, 200)):
    """A see-through panel laid over what the image already shows."""
    layer = Image.new("RGBA", image.size, (0, 0, 0, 0))
    panel(ImageDraw.Draw(layer), box, fill)
    image.alpha_composite(layer)


def creature(index, view, phase):
    return add_outline(CREATURES[index](view, phase))


def title_screen():
    image = day_background().crop((0, 0) + SCREEN).convert("RGBA")
    ground_strip(image, 400)
    brick = scaled(keyed_brick(), 2)
    for x in range(440, 560, 40):
        image.alpha_composite(brick, (x, 296))
    gem = scaled(jewel(), 2)
    for x in (448, 488, 528):
        image.alpha_composite(gem, (x, 252))
    image.alpha_composite(scaled(player_sheet().crop((100, 0, 120, 40)), 3), (120, 280))
    image.alpha_composite(scaled(creature(0, SIDE, 1), 2), (330, 336))
    image.alpha_composite(scaled(mirrored(creature(2, SIDE, 0)), 2), (40, 214))
    image.alpha_composite(scaled(brute_facing_right(), 2), (520, 320))
    logo(image, 36, "TAMBRIX", 104, GOLD, (150, 60, 30))
    draw = ImageDraw.Draw(image)
    centred_text(draw, 168, "ジュエルをあつめて ゴールをめざせ！", 24, WHITE, 4)
    panel_over(image, (170, 412, 470, 470), fill=(20, 24, 60, 210))
    centred_text(draw, 418, "Enterキーでスタート", 24, GOLD)
    centred_text(draw, 446, "← → いどう　Enter ジャンプ", 16, WHITE)
    return image


def continue_screen():
    image = night_background().crop((320, 0, 960, 480)).convert("RGBA")
    ground_strip(image, 420)
    draw = ImageDraw.Draw(image)
    logo(image, 70, "CONTINUE?", 84, (120, 220, 255), (20, 40, 110))
    image.alpha_composite(scaled(player_sheet().crop((0, 0, 20, 40)), 3), (290, 300))
    panel_over(image, (120, 190, 520, 280))
    centred_text(draw, 202, "Enter：もういちど ちょうせん", 26, WHITE)
    centred_text(draw, 240, "Space：タイトルへ もどる", 26, GOLD)
    return image


def game_over_screen():
    image = vertical_gradient(SCREEN, (8, 4, 12), (70, 10, 20)).convert("RGBA")
    draw = ImageDraw.Draw(image)
    for x in range(0, SCREEN[0], 40):
        draw.line((x, 0, x + 120, SCREEN[1]), fill=(30, 10, 20), width=2)
    logo(image, 130, "GAME OVER", 92, (236, 52, 52), (60, 0, 10))
    ghost = scaled(creature(4, FRONT, 1), 3)
    image.alpha_composite(ghost, (272, 270))
    centred_text(draw, 410, "Enterキーでタイトルへ", 26, WHITE, 3)
    return image


def result_backdrop():
    """Panels under the lines the game writes, and nothing where its texts go. The grade letters get no
    badge of their own: the backdrop is shared by every result, and a grade the game does not draw (the
    score after stage 2, a time past the bands) would leave it empty."""
    image = vertical_gradient(SCREEN, (30, 50, 120), (90, 40, 120)).convert("RGBA")
    glow = Image.new("RGBA", SCREEN, (0, 0, 0, 0))
    glow_draw = ImageDraw.Draw(glow)
    for index in range(12):
        x = (index * 97) % SCREEN[0]
        glow_draw.ellipse((x - 60, 380 - (index % 3) * 40, x + 60, 500), fill=(255, 255, 255, 28))
    image.alpha_composite(glow)
    panels = Image.new("RGBA", SCREEN, (0, 0, 0, 0))
    draw = ImageDraw.Draw(panels)
    panel(draw, (80, 38, 560, 100))
    panel(draw, (80, 136, 560, 200))
    panel(draw, (80, 286, 560, 350))
    draw.rounded_rectangle((418, 44, 510, 94), radius=10, fill=(255, 246, 220, 235))
    image.alpha_composite(panels)
    gem = scaled(jewel(), 2)
    for x in (40, 580):
        image.alpha_composite(gem, (x, 52))
    centred_text(ImageDraw.Draw(image), 418, "Enterキーで つぎのステージへ", 24, WHITE, 3)
    return image
