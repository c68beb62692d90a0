"""A stage under construction: the cell grid of one map, the goal and the enemies placed on it.

Cell codes as the game reads them: 0 empty, 1 grass-topped soil, 2 soil, 3 brick (block1.bmp),
4 stone, 5 to 8 solid but not drawn, 9 jewel.
"""

CELL = 20
MAP_ROWS = 24
GROUND_ROW = 19  # the floor row under the player's start: its feet rest at y 380

EMPTY, GRASS, SOIL, BRICK, STONE = 0, 1, 2, 3, 4
HIDDEN_EDGE, HIDDEN_WALL, HIDDEN_STEP, HIDDEN_LEDGE = 5, 6, 7, 8
JEWEL = 9

ENEMY_TYPE0_SIZE = (48, 40)
ENEMY_SIZE = (32, 32)


class StageLayout:
    def __init__(self, columns):
        self.columns = columns
        self.cells = [[EMPTY] * columns for _ in range(MAP_ROWS)]
        self.goal = (0, 0, 0, 0)
        self.enemies = []  # (type, x, y) in file order: the line decides the movement pattern

    def fill(self, first_column, last_column, top_row, bottom_row, code):
        for row in range(top_row, bottom_row + 1):
            for column in range(first_column, last_column + 1):
                self.cells[row][column] = code

    def ground(self, first_column, last_column, top_row=GROUND_ROW):
        """Grass on top, soil down to the bottom edge of the screen."""
        self.fill(first_column, last_column, top_row, top_row, GRASS)
        self.fill(first_column, last_column, top_row + 1, MAP_ROWS - 1, SOIL)

    def row_of(self, first_column, last_column, row, code):
        self.fill(first_column, last_column, row, row, code)

    def jewel(self, column, row):
        self.cells[row][column] = JEWEL

    def goal_gate(self, column, floor_row=GROUND_ROW):
        """A brick archway in front of a tower: walking through the arch is the goal."""
        self.fill(column - 1, column + 5, floor_row - 6, floor_row - 5, BRICK)
        self.fill(column - 1, column - 1, floor_row - 4, floor_row - 3, BRICK)
        self.fill(column + 3, column + 5, floor_row - 9, floor_row - 1, BRICK)
        self.fill(column - 1, column + 2, floor_row - 7, floor_row - 7, STONE)
        self.fill(column + 3, column + 5, floor_row - 10, floor_row - 10, STONE)
        left = CELL * column
        self.goal = (left + 10, CELL * (floor_row - 4), left + 50, CELL * floor_row)

    def standing_enemy(self, enemy_type, column, floor_row=GROUND_ROW):
        """An enemy whose feet rest on the floor row."""
        height = ENEMY_TYPE0_SIZE[1] if enemy_type == 0 else ENEMY_SIZE[1]
        self.enemies.append((enemy_type, CELL * column, CELL * floor_row - height))

    def flying_enemy(self, enemy_type, column, row):
        self.enemies.append((enemy_type, CELL * column, CELL * row))

    def map_text(self):
        """The map file's bytes: size, goal, then one character per cell, CR LF line ends."""
        left, top, right, bottom = self.goal
        lines = [f"{self.columns} {MAP_ROWS}", f"{left} {top} {right} {bottom}"]
        lines += ["".join(str(code) for code in row) for row in self.cells]
        return ("\r\n".join(lines) + "\r\n").encode("ascii")

    def enemy_text(self):
        """The enemy file's bytes: the count, then slot, type, x, y and a spare 0 per line."""
        lines = [str(len(self.enemies))]
        lines += [f"{slot} {kind} {x} {y} 0" for slot, (kind, x, y) in enumerate(self.enemies)]
        return ("\r\n".join(lines) + "\r\n").encode("ascii")
