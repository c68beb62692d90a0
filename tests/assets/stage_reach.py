"""Can the player get from the start to the goal of a stage map?

The player's step is the game's own, frame for frame: walking speed, friction, gravity, the fall limit,
the three collision probes, the jump and the horizontal limits. The search runs over standing places:
a player standing with its box on one column and its feet on a floor. From each it tries the moves a
person makes with the keys: one step along the floor, and every jump or walk-off with an arrow held for
a number of frames and then let go. Landings anywhere on a floor count for the columns under the box,
as a player can always shuffle a few pixels along a floor it stands on.
"""
from collections import deque

CELL = 20
PLAYER_W, PLAYER_H = 20, 40
START_X, START_Y = 70.0, 340.0
WALK_SPEED = 6.0 - 1.2
FRICTION = 1.2
GRAVITY = 0.845
FALL_LIMIT, FALL_CLAMP = 20.0, 19.0
JUMP_SPEED = -13.835
SCREEN_H = 480
PASSABLE_CODES = (0, 9)
LONGEST_HOLD = 45  # frames an arrow is held in one move: longer than any jump lasts
LONGEST_MOVE = 400  # frames a move may take before it counts as going nowhere


class StageMap:
    def __init__(self, width, height, rows, goal):
        self.width, self.height, self.rows, self.goal = width, height, rows, goal

    def passable(self, column, row):
        if column < 0 or column >= self.width or row < 0 or row >= self.height:
            return True
        return self.rows[row][column] in PASSABLE_CODES

    def solid(self, column, row):
        return not self.passable(column, row)


def cell_of(value):
    return int(value / CELL)


class Player:
    def __init__(self, x, y):
        self.x, self.y = x, y
        self.vx = self.vy = 0.0
        self.airborne = False

    def step(self, stage, left, right, jump_pressed):
        if left and not right:
            self.vx = 1.2 - 6.0
        elif right and not left:
            self.vx = WALK_SPEED
        elif self.vx >= FRICTION:
            self.vx -= FRICTION
        elif self.vx <= -FRICTION:
            self.vx += FRICTION
        else:
            self.vx = 0.0
        self.vy += GRAVITY
        if self.vy >= FALL_LIMIT:
            self.vy = FALL_CLAMP
        self._walls(stage)
        self._ceiling(stage)
        self._floor(stage)
        if jump_pressed and not self.airborne:
            self.vy = JUMP_SPEED
            self.airborne = True
        self.x += self.vx
        self.y += self.vy
        if self.x < 0:
            self.x, self.vx = 0.0, 0.0
        right_limit = CELL * stage.width - 10
        if self.x > right_limit:
            self.x, self.vx = float(right_limit), 0.0

    def _walls(self, stage):
        if self.vx == 0:
            return
        column = cell_of(self.x + PLAYER_W) if self.vx > 0 else cell_of(self.x - 1)
        row = cell_of(self.y)
        if stage.solid(column, row) or stage.solid(column, row + 1):
            self.x = float(CELL * column - PLAYER_W if self.vx > 0 else CELL * column + CELL)
            self.vx = 0.0

    def _ceiling(self, stage):
        if self.vy >= 0:
            return
        row = cell_of(self.y - 1)
        if stage.solid(cell_of(self.x), row) or stage.solid(cell_of(self.x + 19), row):
            self.vy = 0.0
            self.y = float(CELL * row + CELL)

    def _floor(self, stage):
        if self.vy < 0:
            return
        row = cell_of(self.y + PLAYER_H)
        if stage.solid(cell_of(self.x), row) or stage.solid(cell_of(self.x + 19), row):
            self.vy = 0.0
            self.y = float(CELL * row - PLAYER_H)
            self.airborne = False
        else:
            self.airborne = True

    def at_goal(self, goal):
        left, top, right, bottom = goal
        x, y = int(self.x), int(self.y)
        return left < x + PLAYER_W and x < right and top < y + PLAYER_H and y < bottom

    def resting(self):
        return not self.airborne and self.vx == 0.0 and self.vy == 0.0


def standing_places_under(stage, player):
    """The standing places a resting player can shuffle to: the columns its box covers."""
    floor_row = cell_of(player.y + PLAYER_H)
    columns = {cell_of(player.x), cell_of(player.x + PLAYER_W - 1)}
    return [(c, floor_row) for c in sorted(columns) if is_standing_place(stage, c, floor_row)]


def is_standing_place(stage, column, floor_row):
    return (stage.solid(column, floor_row) and stage.passable(column, floor_row - 1)
            and stage.passable(column, floor_row - 2))


def run_move(stage, column, floor_row, direction, hold_frames, jump):
    """Plays one move from a standing place; returns (reached the goal, resting player or None)."""
    player = Player(float(CELL * column), float(CELL * floor_row - PLAYER_H))
    for frame in range(LONGEST_MOVE):
        holding = frame < hold_frames
        player.step(stage, holding and direction < 0, holding and direction > 0, jump and frame == 0)
        if player.at_goal(stage.goal):
            return True, None
        if player.y >= SCREEN_H:
            return False, None
        if frame > 0 and player.resting():
            return False, player
    return False, None


def moves_from(stage, place):
    """Yields the standing places one move away, or the string "goal" when a move reaches it."""
    column, floor_row = place
    for direction in (-1, 1):
        step_to = (column + direction, floor_row)
        if is_standing_place(stage, *step_to):
            yield step_to
        for jump in (True, False):
            for hold in range(0 if jump else 1, LONGEST_HOLD + 1):
                reached, player = run_move(stage, column, floor_row, direction, hold, jump)
                if reached:
                    yield "goal"
                    return
                if player is not None:
                    yield from standing_places_under(stage, player)


def start_places(stage):
    """Where the player comes to rest after being set down at the start."""
    player = Player(START_X, START_Y)
    for _ in range(LONGEST_MOVE):
        player.step(stage, False, False, False)
        if player.at_goal(stage.goal):
            return "goal"
        if player.y >= SCREEN_H:
            return []
        if player.resting():
            return standing_places_under(stage, player)
    return []


def goal_reachable(stage):
    """Breadth-first search over standing places; returns the number of moves to the goal or None."""
    first = start_places(stage)
    if first == "goal":
        return 0
    distance = {place: 0 for place in first}
    queue = deque(first)
    while queue:
        place = queue.popleft()
        for reached in moves_from(stage, place):
            if reached == "goal":
                return distance[place] + 1
            if reached not in distance:
                distance[reached] = distance[place] + 1
                queue.append(reached)
    return None
