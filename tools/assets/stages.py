"""The three stages: their maps and enemy lists.

The game picks an enemy's movement pattern by the stage and the enemy's line in the file, so each list
below is in that order and the comment on each line names the pattern it gets. Walkers only turn at
walls, so single bricks at the edges of their floors keep them patrolling instead of dropping into the
next pit. Fliers bob about 110 pixels up and down from where they start; a bob that touches a cell
leaves them drifting off for good, so they start where that whole range is free, and high enough that
a jump from the ground passes under them. Hoppers charge at the player: they sit in trenches, in a pen
between walls or behind the goal's tower, and crawlers mostly share the trenches, so that every enemy the
player meets is jumped like a pit and no stage hangs on frame-exact keys. Pits are two or three cells
wide with landings at the height they are jumped from (stone bridges at ground height) and room to land
before the next jump. Stage 1 holds three jewels: with all three and a quick run the score lands in the
top grade's band; stages 2 and 3 are graded on time only and hold more.
"""
from stage_layout import (BRICK, EMPTY, GROUND_ROW, HIDDEN_EDGE, HIDDEN_LEDGE, HIDDEN_STEP, HIDDEN_WALL,
                          STONE, StageLayout)

# Enemy types by the look of their sheets (see enemy_sprites.py).
BRUTE, SLIME, BEETLE, BAT, MUSHROOM, GHOST, FROG, BIRD, HEDGEHOG, SNAIL, WISP = range(11)


def edges(stage):
    """Invisible walls at both map ends: nothing walks off the left, nothing overshoots the right."""
    stage.fill(0, 0, 0, GROUND_ROW - 1, HIDDEN_WALL)
    stage.fill(stage.columns - 1, stage.columns - 1, 0, GROUND_ROW - 1, HIDDEN_EDGE)


def brick_stairs(stage, first_column, height, floor_row=GROUND_ROW):
    """Bricks rising one cell per column to the given height, then falling again."""
    for step in range(height):
        top = floor_row - 1 - step
        stage.fill(first_column + step, first_column + step, top, floor_row - 1, BRICK)
        mirror = first_column + 2 * height - 1 - step
        stage.fill(mirror, mirror, top, floor_row - 1, BRICK)


def bumpers(stage, columns, floor_row=GROUND_ROW):
    """Single bricks standing on the floor: the walls a walker turns back at."""
    for column in columns:
        stage.fill(column, column, floor_row - 1, floor_row - 1, BRICK)


def trench(stage, first_column, last_column, depth=3):
    """A dip in the ground that keeps whatever walks or hops in it: jumped over like a pit."""
    stage.fill(first_column, last_column, GROUND_ROW, GROUND_ROW + depth - 1, EMPTY)
    stage.ground(first_column, last_column, GROUND_ROW + depth)


def secret_ledge(stage, column, ledge_row, jewel_count):
    """Two unseen stepping cells up to an unseen ledge with jewels on it: found by bumping into it."""
    stage.fill(column, column + 1, ledge_row + 4, ledge_row + 4, HIDDEN_STEP)
    stage.fill(column + 3, column + 4 + jewel_count, ledge_row, ledge_row, HIDDEN_LEDGE)
    for offset in range(jewel_count):
        stage.jewel(column + 4 + offset, ledge_row - 1)


def stage1():
    stage = StageLayout(170)
    stage.ground(0, 29)
    stage.row_of(12, 15, 15, STONE)
    stage.jewel(13, 13)
    stage.row_of(20, 24, 14, BRICK)
    stage.ground(32, 60)
    stage.ground(42, 50, GROUND_ROW - 2)
    stage.ground(64, 101)
    trench(stage, 88, 90)
    brick_stairs(stage, 75, 3)
    stage.row_of(104, 110, GROUND_ROW, STONE)
    stage.jewel(107, GROUND_ROW - 2)
    stage.ground(113, 169)
    trench(stage, 124, 126)
    secret_ledge(stage, 133, 11, 1)
    stage.row_of(140, 143, 15, BRICK)
    brick_stairs(stage, 144, 2)
    trench(stage, 153, 155)
    stage.goal_gate(160)
    bumpers(stage, (60,))
    edges(stage)
    stage.standing_enemy(FROG, 56)  # hop
    stage.standing_enemy(SLIME, 55)  # crawl
    stage.flying_enemy(BIRD, 70, 7)  # sway
    stage.flying_enemy(BAT, 92, 0)  # hover
    stage.standing_enemy(BEETLE, 88, GROUND_ROW + 3)  # crawl, down in the trench
    stage.flying_enemy(BIRD, 118, 7)  # sway
    stage.standing_enemy(SNAIL, 124, GROUND_ROW + 3)  # crawl, down in the trench
    stage.standing_enemy(FROG, 125, GROUND_ROW + 3)  # hop, down in the trench with the snail
    stage.standing_enemy(BRUTE, 153, GROUND_ROW + 3)  # hop, down in the trench
    stage.standing_enemy(FROG, 89, GROUND_ROW + 3)  # hop, down in the trench with the beetle
    return stage


def stage2():
    stage = StageLayout(190)
    stage.ground(0, 24)
    stage.row_of(10, 13, 15, BRICK)
    stage.jewel(11, 13)
    stage.jewel(12, 13)
    trench(stage, 25, 27)
    stage.ground(28, 45)
    stage.ground(36, 40, GROUND_ROW - 2)
    stage.row_of(48, 55, GROUND_ROW, STONE)
    stage.jewel(51, GROUND_ROW - 2)
    stage.jewel(52, GROUND_ROW - 2)
    stage.ground(58, 69)
    trench(stage, 67, 69)
    stage.ground(70, 84, GROUND_ROW - 1)
    stage.ground(87, 116)
    brick_stairs(stage, 95, 3)
    trench(stage, 102, 104)
    stage.row_of(119, 128, GROUND_ROW, STONE)
    stage.jewel(123, GROUND_ROW - 2)
    stage.ground(131, 189)
    secret_ledge(stage, 142, 10, 2)
    stage.row_of(152, 160, 15, BRICK)
    stage.jewel(154, 14)
    stage.jewel(158, 14)
    stage.goal_gate(180)
    edges(stage)
    stage.standing_enemy(BEETLE, 68, GROUND_ROW + 3)  # crawl, down in the trench with the frog
    stage.standing_enemy(FROG, 67, GROUND_ROW + 3)  # hop, down in the trench
    stage.standing_enemy(FROG, 102, GROUND_ROW + 3)  # hop, down in the trench at the pyramid's foot
    stage.standing_enemy(BRUTE, 186)  # hop, behind the goal's tower
    stage.standing_enemy(MUSHROOM, 25, GROUND_ROW + 3)  # crawl, down in the trench
    return stage


def stage3():
    stage = StageLayout(200)
    stage.ground(0, 22)
    stage.row_of(8, 12, 14, STONE)
    stage.jewel(10, 12)
    stage.ground(25, 36, GROUND_ROW - 1)
    stage.ground(39, 43, GROUND_ROW - 2)
    stage.ground(44, 74)
    stage.row_of(48, 52, 14, BRICK)
    stage.row_of(56, 60, 11, BRICK)
    stage.jewel(58, 9)
    brick_stairs(stage, 61, 3)
    stage.row_of(77, 84, GROUND_ROW, STONE)
    stage.row_of(87, 94, GROUND_ROW, STONE)
    stage.jewel(90, GROUND_ROW - 2)
    stage.ground(97, 138)
    stage.fill(110, 112, GROUND_ROW - 3, GROUND_ROW - 1, BRICK)
    stage.fill(118, 120, GROUND_ROW - 4, GROUND_ROW - 1, BRICK)
    stage.jewel(119, GROUND_ROW - 6)
    trench(stage, 123, 125)
    stage.ground(141, 199)
    secret_ledge(stage, 149, 10, 3)
    stage.row_of(160, 166, 14, BRICK)
    stage.jewel(162, 13)
    stage.jewel(164, 13)
    trench(stage, 172, 174)
    stage.goal_gate(190)
    edges(stage)
    stage.standing_enemy(MUSHROOM, 124, GROUND_ROW + 3)  # crawl, down in the trench with the frog
    stage.flying_enemy(BAT, 46, 3)  # hover
    stage.flying_enemy(GHOST, 70, 3)  # hover
    stage.flying_enemy(WISP, 88, 2)  # hover
    stage.standing_enemy(FROG, 123, GROUND_ROW + 3)  # hop, down in the trench
    stage.flying_enemy(GHOST, 115, 2)  # hover
    stage.flying_enemy(BAT, 157, 3)  # hover
    stage.flying_enemy(WISP, 170, 3)  # hover
    stage.standing_enemy(BRUTE, 172, GROUND_ROW + 3)  # crawl, down in the trench
    stage.standing_enemy(FROG, 196)  # hop, behind the goal's tower
    return stage


STAGES = (stage1, stage2, stage3)

