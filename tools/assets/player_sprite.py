"""The player: a 20 x 40 sheet of seven frames, as the game cuts player.png.

Frame 0 stands at the start; 1 and 2 walk right; 3 and 4 walk left; 5 and 6 leap right and left.
The frames facing left are the right-facing ones mirrored.
"""
from pixel_art import from_rows, mirrored, sheet

PALETTE = {
    "K": (34, 24, 40, 255),
    "R": (222, 52, 52, 255),
    "r": (160, 28, 44, 255),
    "W": (255, 255, 255, 255),
    "H": (118, 62, 30, 255),
    "S": (252, 206, 164, 255),
    "s": (214, 150, 112, 255),
    "B": (60, 124, 226, 255),
    "b": (36, 78, 160, 255),
    "Y": (250, 210, 60, 255),
    "P": (64, 56, 128, 255),
    "p": (42, 36, 90, 255),
    "N": (120, 66, 34, 255),
}

HEAD = [
    "....................",
    ".......KKKKKK.......",
    ".....KKRRRRRRKK.....",
    "....KRRRRRRRRRRK....",
    "...KRRRRRRRWWRRRK...",
    "...KRRRRRRRWWRRRRK..",
    "...KrrrrrrrrrrrrrrKK",
    "...KHHKKKKKKKKKKKKKK",
    "..KHHHSSSSSSSSSSK...",
    "..KHHSSSSSSSSWKSSK..",
    "..KHHSSSSSSSSWKSSK..",
    "..KHsSSSSSSSSSSSSSK.",
    "..KHsSSSSSSSSSSSSSK.",
    "...KsSSSSSSSSSKKSK..",
    "....KssSSSSSSSSSK...",
    ".....KKssssssKKK....",
    "......KKKKKKKK......",
]

TORSO_ARM_DOWN = [
    ".....KBBBBBBBBK.....",
    "....KBBBYBBBBBBK....",
    "...KBBBBBYBBBBBBK...",
    "...KBbBBBBBBBBbBK...",
    "...KBbKBBBBBBKbBK...",
    "...KBbKBBBBBBKbBK...",
    "...KSSKBBBBBBKSSK...",
    "...KSSKYYYYYYKSSK...",
    "....KKKPPPPPPKKK....",
    "......KPPPPPPK......",
]

TORSO_ARM_FORWARD = [
    ".....KBBBBBBBBK.....",
    "....KBBBYBBBBBBK....",
    "...KBBBBBYBBBBBBK...",
    "...KBbBBBBBBBBBBBK..",
    "...KBbKBBBBBBBBbBBK.",
    "...KBbKBBBBBBKKKbSSK",
    "...KSSKBBBBBBK..KSSK",
    "...KSSKYYYYYYK...KK.",
    "....KKKPPPPPPK......",
    "......KPPPPPPK......",
]

TORSO_ARM_BACK = [
    ".....KBBBBBBBBK.....",
    "....KBBBYBBBBBBK....",
    "...KBBBBBYBBBBBBK...",
    "..KBBbBBBBBBBBbBK...",
    ".KBbbKBBBBBBBKbBK...",
    "KSSbKKBBBBBBBKbBK...",
    "KSSK.KBBBBBBBKSSK...",
    ".KK..KYYYYYYYKSSK...",
    ".....KPPPPPPPKKK....",
    "......KPPPPPPK......",
]

LEGS_STAND = [
    "......KPPPPPPK......",
    "......KPPpPPPK......",
    "......KPPKKPPK......",
    "......KPPKKPPK......",
    "......KPPKKPPK......",
    "......KpPKKpPK......",
    ".....KNNNKKNNNNK....",
    ".....KNNNKKNNNNK....",
    "......KKKK.KKKKK....",
    "....................",
    "....................",
    "....................",
    "....................",
]

LEGS_STRIDE = [
    "......KPPPPPPK......",
    ".....KPPPPpPPPK.....",
    "....KPPPKKKPPPPK....",
    "...KPPPK...KPPPK....",
    "..KPPPK.....KPPPK...",
    "..KpPK.......KpPPK..",
    ".KNNNK........KNNNNK",
    ".KNNNK........KNNNNK",
    "..KKK..........KKKK.",
    "....................",
    "....................",
    "....................",
    "....................",
]

LEGS_PASS = [
    "......KPPPPPPK......",
    "......KPPPPPPK......",
    "......KPPpPPK.......",
    ".......KPPPPK.......",
    ".......KPPPPK.......",
    ".......KpPPpK.......",
    "......KNNNNNNNK.....",
    "......KNNNNNNNK.....",
    ".......KKKKKKK......",
    "....................",
    "....................",
    "....................",
    "....................",
]

LEGS_LEAP = [
    "......KPPPPPPK......",
    ".....KPPPPPPPPK.....",
    "....KPPPKKKPPPPK....",
    "...KPPPK..KPPPK.....",
    "..KNNNK...KPPK......",
    "..KNNNK...KpPK......",
    "...KKK...KNNNNK.....",
    ".........KNNNNK.....",
    "..........KKKK......",
    "....................",
    "....................",
    "....................",
    "....................",
]


def frame(torso, legs):
    """One 20 x 40 frame; the body is raised so that the shoes end on the box's bottom row."""
    rows = HEAD + torso + legs[:9]
    padding = ["." * 20] * (40 - len(rows))
    return from_rows(padding + rows, PALETTE)


def player_sheet():
    stand = frame(TORSO_ARM_DOWN, LEGS_STAND)
    walk_a = frame(TORSO_ARM_FORWARD, LEGS_STRIDE)
    walk_b = frame(TORSO_ARM_BACK, LEGS_PASS)
    leap = frame(TORSO_ARM_FORWARD, LEGS_LEAP)
    image = sheet([stand, walk_a, walk_b, mirrored(walk_a), mirrored(walk_b), leap, mirrored(leap)], 7)
    assert image.size == (140, 40)
    return image

