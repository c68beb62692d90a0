"""The enemies: ten 96 x 128 sheets of 3 x 4 cells of 32 x 32, and the large 48 x 40 brute.

Each sheet holds four rows of three walking frames: facing the viewer, facing left, facing right and
facing away. The game draws the left and right rows; the other two complete the sheet for anyone who
wants them. Every creature faces left when drawn; the right-facing row is that row mirrored.
"""
from PIL import Image, ImageDraw

from pixel_art import TRANSPARENT, add_outline, mirrored, shade, sheet

CELL = 32
FRONT, SIDE, BACK = "front", "side", "back"
EYE_WHITE = (255, 255, 255, 255)
PUPIL = (24, 20, 36, 255)


def blank():
    image = Image.new("RGBA", (CELL, CELL), TRANSPARENT)
    return image, ImageDraw.Draw(image)


def shaded_ellipse(draw, box, colour):
    """A body with a lit upper left and a shadowed lower rim."""
    left, top, right, bottom = box
    draw.ellipse(box, fill=shade(colour, 0.72))
    draw.ellipse((left, top, right - 1, bottom - 2), fill=colour)
    span_x, span_y = (right - left) // 4, (bottom - top) // 4
    draw.ellipse((left + span_x // 2 + 1, top + span_y // 2 + 1, left + span_x + 2, top + span_y + 1),
                 fill=shade(colour, 1.35))


def eye(draw, x, y, size=3, looking=-1):
    draw.rectangle((x, y, x + size - 1, y + size), fill=EYE_WHITE)
    pupil_x = x if looking < 0 else x + size - 2
    if looking == 0:
        pupil_x = x + (size - 2) // 2
    draw.rectangle((pupil_x, y + 1, pupil_x + 1, y + size), fill=PUPIL)


def face(draw, view, centre_x, eye_y, spacing=4, size=3):
    """Two eyes looking at the viewer, or one looking left from the side; none from behind."""
    if view == FRONT:
        eye(draw, centre_x - spacing - size // 2, eye_y, size, 0)
        eye(draw, centre_x + spacing - size // 2, eye_y, size, 0)
    elif view == SIDE:
        eye(draw, centre_x - spacing - size, eye_y, size, -1)


def feet(draw, view, phase, centre_x, y, colour, spread=6):
    """Two feet that take turns stepping forward."""
    shift = (-2, 0, 2)[phase]
    if view == SIDE:
        positions = (centre_x - spread // 2 + shift, centre_x + spread // 2 - shift)
    else:
        lift = (1, 0, -1)[phase]
        positions = (centre_x - spread, centre_x + spread)
        y_pair = (y - max(lift, 0), y - max(-lift, 0))
        for x, foot_y in zip(positions, y_pair):
            draw.rectangle((x - 2, foot_y, x + 2, foot_y + 2), fill=colour)
        return
    for x in positions:
        draw.rectangle((x - 2, y, x + 2, y + 2), fill=colour)


def slime(view, phase):
    image, draw = blank()
    height = (18, 16, 20)[phase]
    width = (26, 28, 24)[phase]
    colour = (86, 204, 92, 255)
    shaded_ellipse(draw, (16 - width // 2, 31 - height, 16 + width // 2, 31 + height // 2), colour)
    image.paste(TRANSPARENT, (0, 31, CELL, CELL))
    face(draw, view, 16, 31 - height + 7)
    return image


def beetle(view, phase):
    image, draw = blank()
    shell = (112, 64, 170, 255)
    legs = (40, 30, 60, 255)
    for index in range(3):
        x = 9 + index * 7 + (1 if (index + phase) % 2 else -1)
        draw.line((x, 24, x - 2, 30), fill=legs, width=2)
    if view == SIDE:
        draw.ellipse((3, 13, 13, 23), fill=(60, 40, 90, 255))
        draw.line((5, 14, 1, 7), fill=legs)
        draw.line((8, 13, 6, 6), fill=legs)
        eye(draw, 4, 16, 3, -1)
        shaded_ellipse(draw, (9, 9, 30, 28), shell)
        draw.arc((12, 11, 28, 26), 200, 340, fill=shade(shell, 1.4))
    else:
        shaded_ellipse(draw, (5, 8, 27, 28), shell)
        draw.line((16, 9, 16, 27), fill=shade(shell, 0.6))
        if view == FRONT:
            draw.ellipse((10, 18, 22, 28), fill=(60, 40, 90, 255))
            face(draw, view, 16, 21, 3)
            draw.line((12, 19, 9, 12), fill=legs)
            draw.line((20, 19, 23, 12), fill=legs)
    return image


def bat(view, phase):
    image, draw = blank()
    body = (120, 76, 160, 255)
    wing = (82, 48, 116, 255)
    tip_y = (4, 12, 20)[phase]
    for side in (-1, 1):
        if view == SIDE and side > 0:
            continue
        root_x = 16 + side * 4
        outer_x = 16 + side * 15
        draw.polygon([(root_x, 12), (outer_x, tip_y), (outer_x - side * 3, tip_y + 8),
                      (16 + side * 9, 20), (root_x, 19)], fill=wing)
    shaded_ellipse(draw, (9, 9, 23, 24), body)
    draw.polygon([(10, 11), (11, 4), (14, 9)], fill=body)
    draw.polygon([(22, 11), (21, 4), (18, 9)], fill=body)
    if view == FRONT:
        eye(draw, 11, 13, 3, 0)
        eye(draw, 18, 13, 3, 0)
        draw.point((14, 19), fill=EYE_WHITE)
        draw.point((17, 19), fill=EYE_WHITE)
    elif view == SIDE:
        eye(draw, 10, 13, 3, -1)
    if view == SIDE:
        draw.polygon([(20, 12), (31, tip_y + 2), (27, tip_y + 9), (20, 19)], fill=shade(wing, 0.8))
    return image


def mushroom(view, phase):
    image, draw = blank()
    cap = (214, 48, 52, 255)
    stem = (246, 226, 190, 255)
    bob = (0, 1, 0)[phase]
    draw.rectangle((9, 15 + bob, 23, 27), fill=stem)
    draw.rectangle((9, 24, 23, 27), fill=shade(stem, 0.85))
    face(draw, view, 16, 18 + bob, 3)
    shaded_ellipse(draw, (2, 2 + bob, 30, 20 + bob), cap)
    for x, y, size in ((8, 6, 4), (17, 4, 5), (22, 11, 3), (11, 12, 3)):
        draw.ellipse((x, y + bob, x + size, y + size + bob), fill=(255, 246, 236, 255))
    feet(draw, view, phase, 16, 28, (116, 70, 40, 255))
    return image


def ghost(view, phase):
    image, draw = blank()
    colour = (236, 232, 255, 220)
    bob = (0, -1, 1)[phase]
    draw.ellipse((5, 3 + bob, 27, 24 + bob), fill=colour)
    draw.rectangle((5, 14 + bob, 27, 25 + bob), fill=colour)
    for index in range(4):
        x = 5 + index * 6 + (phase % 2) * 2
        draw.polygon([(x, 25 + bob), (x + 3, 30 + bob), (x + 6, 25 + bob)], fill=colour)
    draw.ellipse((8, 5 + bob, 13, 9 + bob), fill=(255, 255, 255, 240))
    if view == FRONT:
        draw.ellipse((10, 11 + bob, 14, 17 + bob), fill=PUPIL)
        draw.ellipse((18, 11 + bob, 22, 17 + bob), fill=PUPIL)
        draw.ellipse((14, 19 + bob, 18, 22 + bob), fill=(180, 60, 100, 255))
    elif view == SIDE:
        draw.ellipse((7, 11 + bob, 11, 17 + bob), fill=PUPIL)
        draw.ellipse((7, 19 + bob, 10, 22 + bob), fill=(180, 60, 100, 255))
    return image


def frog(view, phase):
    image, draw = blank()
    skin = (70, 178, 96, 255)
    belly = (214, 236, 150, 255)
    crouch = (2, 0, 4)[phase]
    shaded_ellipse(draw, (3, 12 + crouch, 29, 30), skin)
    if view != BACK:
        draw.ellipse((9, 20 + crouch, 23, 30), fill=belly)
    eye_row = 8 + crouch
    if view == SIDE:
        draw.ellipse((3, eye_row, 12, eye_row + 8), fill=skin)
        eye(draw, 5, eye_row + 2, 4, -1)
        draw.line((4, 22 + crouch // 2, 10, 22 + crouch // 2), fill=shade(skin, 0.5))
        draw.ellipse((19, 20, 31, 30), fill=shade(skin, 0.85))
    else:
        for x in (4, 19):
            draw.ellipse((x, eye_row, x + 9, eye_row + 8), fill=skin)
            if view == FRONT:
                eye(draw, x + 3, eye_row + 2, 4, 0)
        if view == FRONT:
            draw.arc((10, 16 + crouch, 22, 22 + crouch), 20, 160, fill=shade(skin, 0.45))
    return image


def bird(view, phase):
    image, draw = blank()
    body = (250, 196, 52, 255)
    wing = (234, 124, 36, 255)
    shaded_ellipse(draw, (5, 7, 27, 28), body)
    wing_y = (11, 16, 21)[phase]
    if view == SIDE:
        draw.polygon([(3, 16), (0, 19), (4, 20)], fill=(240, 110, 40, 255))
        draw.polygon([(14, 17), (26, wing_y - 4), (24, wing_y + 4)], fill=wing)
        eye(draw, 7, 12, 3, -1)
        draw.polygon([(26, 18), (31, 14), (31, 22)], fill=wing)
    else:
        for side in (-1, 1):
            draw.polygon([(16 + side * 9, 16), (16 + side * 15, wing_y - 5), (16 + side * 14, wing_y + 4)],
                         fill=wing)
        if view == FRONT:
            face(draw, view, 16, 11, 4)
            draw.polygon([(14, 17), (18, 17), (16, 21)], fill=(240, 110, 40, 255))
    feet(draw, view, phase, 16, 28, (200, 90, 30, 255), 4)
    return image


def hedgehog(view, phase):
    image, draw = blank()
    spikes = (120, 84, 56, 255)
    skin = (232, 196, 150, 255)
    spike_tips = [(4 + index * 4, 4 + (index % 2) * 3) for index in range(7)]
    outline = [(3, 24)] + [point for x, y in spike_tips for point in ((x, y + 6), (x + 2, y))] + [(30, 24)]
    draw.polygon(outline, fill=spikes)
    draw.ellipse((5, 10, 29, 28), fill=spikes)
    if view == SIDE:
        draw.ellipse((2, 15, 15, 28), fill=skin)
        draw.ellipse((1, 20, 4, 23), fill=PUPIL)
        eye(draw, 6, 17, 3, -1)
    elif view == FRONT:
        draw.ellipse((8, 13, 24, 28), fill=skin)
        face(draw, view, 16, 16, 3)
        draw.ellipse((14, 21, 18, 24), fill=PUPIL)
    feet(draw, view, phase, 17, 28, (80, 56, 36, 255))
    return image


def snail(view, phase):
    image, draw = blank()
    shell = (234, 120, 150, 255)
    body = (204, 222, 120, 255)
    stretch = (0, 2, 1)[phase]
    if view == SIDE:
        head = 3 - stretch
        draw.rectangle((head + 2, 22, 29, 29), fill=body)
        draw.ellipse((head, 14, head + 10, 29), fill=body)
        draw.line((head + 3, 15, head + 1, 7), fill=shade(body, 0.6), width=2)
        draw.line((head + 7, 15, head + 7, 7), fill=shade(body, 0.6), width=2)
        draw.ellipse((head, 5, head + 3, 8), fill=PUPIL)
        draw.ellipse((head + 6, 5, head + 9, 8), fill=PUPIL)
        shaded_ellipse(draw, (9, 4, 30, 25), shell)
        draw.arc((13, 8, 26, 21), 0, 300, fill=shade(shell, 0.6), width=2)
        draw.arc((17, 12, 23, 18), 0, 270, fill=shade(shell, 0.6))
    else:
        draw.rectangle((10, 22, 22, 29), fill=body)
        shaded_ellipse(draw, (4, 4, 28, 26), shell)
        draw.arc((9, 9, 23, 21), 0, 300, fill=shade(shell, 0.6), width=2)
        if view == FRONT:
            draw.ellipse((10, 16 - stretch, 22, 29), fill=body)
            face(draw, view, 16, 19, 3)
    return image


def wisp(view, phase):
    image, draw = blank()
    outer = (80, 150, 255, 230)
    inner = (180, 230, 255, 255)
    flicker = (0, 2, -2)[phase]
    draw.polygon([(16 + flicker, 1), (27, 16), (16, 30), (5, 16)], fill=outer)
    draw.ellipse((5, 11, 27, 31), fill=outer)
    draw.polygon([(16 - flicker, 8), (23, 19), (16, 28), (9, 19)], fill=inner)
    draw.ellipse((9, 16, 23, 29), fill=inner)
    if view == FRONT:
        draw.rectangle((12, 19, 13, 22), fill=PUPIL)
        draw.rectangle((18, 19, 19, 22), fill=PUPIL)
    elif view == SIDE:
        draw.rectangle((10, 19, 11, 22), fill=PUPIL)
    return image


# Type 1 to 10, in the order of the enemy files' type numbers.
CREATURES = (slime, beetle, bat, mushroom, ghost, frog, bird, hedgehog, snail, wisp)


def creature_sheet(draw_creature):
    rows = []
    for view in (FRONT, SIDE, SIDE, BACK):
        row = [add_outline(draw_creature(view, phase)) for phase in range(3)]
        rows.append(row)
    rows[2] = [mirrored(cell) for cell in rows[2]]
    image = sheet([cell for row in rows for cell in row], 3)
    assert image.size == (96, 128)
    return image


def brute_facing_right():
    """The 48 x 40 horned brute of type 0; the game shows it whole and flips it for the other way."""
    image = Image.new("RGBA", (48, 40), TRANSPARENT)
    draw = ImageDraw.Draw(image)
    hide = (150, 70, 60, 255)
    belly = (230, 180, 140, 255)
    horn = (246, 240, 220, 255)
    for x in (7, 13, 26, 32):
        draw.rectangle((x, 28, x + 5, 36), fill=shade(hide, 0.7))
        draw.rectangle((x - 1, 35, x + 6, 37), fill=(60, 40, 40, 255))
    shaded_ellipse(draw, (3, 11, 38, 32), hide)
    draw.ellipse((12, 20, 32, 31), fill=belly)
    draw.ellipse((25, 7, 43, 27), fill=hide)
    draw.polygon([(28, 10), (25, 1), (32, 7)], fill=horn)
    draw.polygon([(38, 8), (42, 1), (41, 10)], fill=horn)
    draw.ellipse((36, 16, 46, 25), fill=(236, 150, 140, 255))
    draw.point((39, 20), fill=PUPIL)
    draw.point((43, 20), fill=PUPIL)
    draw.polygon([(36, 25), (39, 30), (40, 25)], fill=horn)
    eye(draw, 33, 11, 4, 1)
    draw.line((31, 10, 37, 12), fill=PUPIL, width=2)
    draw.polygon([(3, 18), (1, 12), (7, 16)], fill=shade(hide, 0.7))
    return add_outline(image)
