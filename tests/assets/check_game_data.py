"""Checks the committed game data against what the game needs of it.

    python3 tests/assets/check_game_data.py <resource folder>

Names and sizes are those the game loads; sprites and tiles hold no black that the engine's colour key
would punch out; the maps must hold every cell code, leave the start free and let the player reach the
goal under the game's own physics; the enemy lists must fit each stage's movement-pattern table and
place no enemy inside a wall; texts end their lines with CR LF; tunes stay under the 180 seconds past
which the engine would stream them, and keep their encoder-delay tag.
"""
import os
import sys
import unittest

from data_readers import mp3_seconds, read_bmp, read_enemies, read_map, read_png
from stage_reach import START_X, START_Y, StageMap, goal_reachable

RESOURCE_DIR = None  # set from the command line

# name -> (width, height, cell width, cell height): the sheets are cut into cells of this size.
PICTURES = {
    "bg_stage1.png": (None, 480, None, None),
    "bg_stage2.png": (None, 480, None, None),
    "BG_Option.png": (640, 480, None, None),
    "start_img.png": (640, 480, None, None),
    "screen_continue.png": (640, 480, None, None),
    "screen_gameover.png": (640, 480, None, None),
    "player.png": (140, 40, 20, 40),
    "mon_055.png": (48, 40, None, None),
    "mon_055r.png": (48, 40, None, None),
    "tile1.png": (20, 20, None, None),
    "tile2.png": (20, 20, None, None),
    "tile4.png": (20, 20, None, None),
    "juel.png": (20, 20, None, None),
    **{f"enemy{number}.png": (96, 128, 32, 32) for number in range(1, 11)},
}
SOUNDS = ["bgm_stage1.mp3", "bgm_stage2.mp3", "bgm_stage3.mp3", "se_itemget.wav", "se_fall.wav"]
STAGES = (1, 2, 3)
SCREEN_W = 640
MAP_ROWS = 24
CELL = 20
CELL_CODES = set(range(10))
PATTERN_TABLE_ROWS = {1: 11, 2: 16, 3: 10}  # enemy lines each stage's movement-pattern table covers
ENEMY_TYPES = range(11)
STREAM_SECONDS = 180


def resource(*parts):
    return os.path.join(RESOURCE_DIR, *parts)


def listed(folder, name):
    """True when the folder holds the name exactly, letter case included."""
    return name in os.listdir(resource(folder))


def enemy_box(kind):
    return (48, 40) if kind == 0 else (32, 32)


class FilesPresent(unittest.TestCase):
    def test_every_file_the_game_loads_is_there_by_its_exact_name(self):
        expected = ([("image", name) for name in PICTURES] + [("image", "block1.bmp")] +
                    [("music", name) for name in SOUNDS] + [("mapdata", f"map{n}.txt") for n in STAGES] +
                    [("enemydata", f"enemy{n}.txt") for n in STAGES])
        for folder, name in expected:
            with self.subTest(file=f"{folder}/{name}"):
                self.assertTrue(listed(folder, name))


class Pictures(unittest.TestCase):
    def test_sizes_and_cells(self):
        for name, (width, height, cell_w, cell_h) in PICTURES.items():
            with self.subTest(picture=name):
                picture = read_png(resource("image", name))
                self.assertEqual(picture.height, height)
                if width is not None:
                    self.assertEqual(picture.width, width)
                if cell_w is None:
                    continue
                for top in range(0, height, cell_h):
                    for left in range(0, width, cell_w):
                        self.assertTrue(picture.region_has_opaque_pixels(left, top, cell_w, cell_h),
                                        f"cell at ({left}, {top}) is empty")

    def test_pictures_drawn_with_the_key_hold_no_opaque_black(self):
        """The engine turns the key colour, black, transparent in every graph drawn with transparency:
        a black pixel meant to show would become a hole."""
        keyed = [name for name in PICTURES if name.startswith(("player", "mon_", "enemy", "tile", "juel"))]
        for name in keyed:
            with self.subTest(picture=name):
                picture = read_png(resource("image", name))
                black = [(x, y) for y in range(picture.height) for x in range(picture.width)
                         if picture.pixel(x, y)[:3] == (0, 0, 0) and picture.pixel(x, y)[3:] != (0,)]
                self.assertEqual(black[:5], [])

    def test_backgrounds_are_wider_than_the_screen_and_no_wider_than_the_maps(self):
        for name, stages in (("bg_stage1.png", (1, 3)), ("bg_stage2.png", (2,))):
            with self.subTest(picture=name):
                width = read_png(resource("image", name)).width
                self.assertGreater(width, SCREEN_W)
                for number in stages:
                    self.assertLessEqual(width, read_map(resource("mapdata", f"map{number}.txt"))[0] * CELL)

    def test_brick_is_a_24_bit_bmp_keyed_on_black(self):
        bits, picture = read_bmp(resource("image", "block1.bmp"))
        self.assertEqual(bits, 24)
        self.assertEqual((picture.width, picture.height), (20, 20))
        colours = {picture.pixel(x, y) for y in range(20) for x in range(20)}
        self.assertIn((0, 0, 0), colours, "nothing in the key colour: the brick would show no cut-outs")
        self.assertGreater(len(colours), 2, "the brick holds no picture besides the key")


class Maps(unittest.TestCase):
    def test_shape_line_ends_and_cell_codes(self):
        for number in STAGES:
            with self.subTest(stage=number):
                width, height, rows, goal = read_map(resource("mapdata", f"map{number}.txt"))
                self.assertEqual(height, MAP_ROWS)
                self.assertGreater(width, SCREEN_W // CELL, "the map must be wider than the screen to scroll")
                self.assertEqual([len(row) for row in rows], [width] * height)
                used = {code for row in rows for code in row}
                self.assertEqual(used, CELL_CODES)
                left, top, right, bottom = goal
                self.assertTrue(0 <= left < right <= width * CELL and 0 <= top < bottom <= height * CELL)

    def test_the_start_is_free_and_the_goal_reachable(self):
        for number in STAGES:
            with self.subTest(stage=number):
                stage = StageMap(*read_map(resource("mapdata", f"map{number}.txt")))
                box = [(int(x // CELL), int(y // CELL)) for x in (START_X, START_X + 19)
                       for y in (START_Y, START_Y + 39)]
                self.assertTrue(all(stage.passable(c, r) for c, r in box), "the player starts inside a wall")
                self.assertIsNotNone(goal_reachable(stage))


class Enemies(unittest.TestCase):
    def test_lists_fit_the_pattern_tables_and_their_stages(self):
        for number in STAGES:
            with self.subTest(stage=number):
                count, records = read_enemies(resource("enemydata", f"enemy{number}.txt"))
                stage = StageMap(*read_map(resource("mapdata", f"map{number}.txt")))
                self.assertTrue(0 < count <= PATTERN_TABLE_ROWS[number])
                self.assertEqual(len(records), count)
                self.assertTrue(all(len(record) == 5 for record in records))
                self.assertEqual(sorted(record[0] for record in records), list(range(count)))
                for slot, kind, x, y, _ in records:
                    self.assertIn(kind, ENEMY_TYPES)
                    w, h = enemy_box(kind)
                    on_map = (0 <= x and x + w <= stage.width * CELL and
                              0 <= y and y + h <= stage.height * CELL)
                    self.assertTrue(on_map, f"enemy in slot {slot} starts off the map")
                    inside = [(c, r) for c in range(x // CELL, (x + w - 1) // CELL + 1)
                              for r in range(y // CELL, (y + h - 1) // CELL + 1) if stage.solid(c, r)]
                    self.assertEqual(inside, [], f"enemy in slot {slot} starts inside a wall")


class Sounds(unittest.TestCase):
    def test_tunes_are_short_enough_to_load_whole_and_keep_their_delay_tag(self):
        for number in STAGES:
            with self.subTest(tune=number):
                seconds, first_frame = mp3_seconds(resource("music", f"bgm_stage{number}.mp3"))
                self.assertTrue(10 < seconds < STREAM_SECONDS, f"{seconds:.1f} s")
                self.assertTrue(b"Info" in first_frame or b"Xing" in first_frame)
                self.assertIn(b"LAME", first_frame)

    def test_effects_are_pcm_wave(self):
        import wave
        for name in ("se_itemget.wav", "se_fall.wav"):
            with self.subTest(effect=name):
                with wave.open(resource("music", name), "rb") as effect:
                    self.assertEqual(effect.getsampwidth(), 2)
                    self.assertGreater(effect.getnframes(), 0)


class ReachSearch(unittest.TestCase):
    """The search itself: it must say no where the game's physics cannot make it."""

    @staticmethod
    def fixture(obstacle):
        """A 40-column strip: floor on row 19 with the start on it and the goal at its right end;
        obstacle(rows) cuts a pit or raises a wall from column 12."""
        rows = [[0] * 40 for _ in range(MAP_ROWS)]
        for row in range(19, MAP_ROWS):
            rows[row] = [1] * 40
        obstacle(rows)
        return StageMap(40, MAP_ROWS, rows, (34 * CELL, 300, 36 * CELL, 380))

    @staticmethod
    def pit(width):
        def cut(rows):
            for row in range(19, MAP_ROWS):
                rows[row][12:12 + width] = [0] * width
        return cut

    @staticmethod
    def wall(height):
        def raise_wall(rows):
            for row in range(19 - height, 19):
                rows[row][12] = 1
        return raise_wall

    def test_pits_and_walls(self):
        # A jump lifts the feet 120 pixels; the floor probe then lifts feet that sank into the top of
        # a wall onto it, so seven cells are climbed and eight are not.
        cases = [("flat", lambda rows: None, True), ("pit of 5", self.pit(5), True),
                 ("pit of 7", self.pit(7), True), ("pit of 9", self.pit(9), False),
                 ("wall of 7", self.wall(7), True), ("wall of 8", self.wall(8), False)]
        for name, obstacle, reachable in cases:
            with self.subTest(case=name):
                self.assertEqual(goal_reachable(self.fixture(obstacle)) is not None, reachable)

    def test_a_ceiling_too_low_to_jump_under_blocks_a_step(self):
        def low_ceiling(rows):
            self.wall(3)(rows)
            for column in range(0, 12):
                rows[15][column] = 1
        self.assertIsNone(goal_reachable(self.fixture(low_ceiling)))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    RESOURCE_DIR = sys.argv.pop(1)
    unittest.main()
