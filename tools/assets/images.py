"""Every picture the game loads, under the names it loads them by (case matters)."""
import os

from backgrounds import day_background, night_background
from enemy_sprites import CREATURES, brute_facing_right, creature_sheet
from pixel_art import mirrored, save_png
from player_sprite import player_sheet
from screens import continue_screen, game_over_screen, result_backdrop, title_screen
from tiles import brick_tile, grass_tile, jewel, soil_tile, stone_tile


def write_all_images(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    pictures = {
        "bg_stage1.png": day_background(),
        "bg_stage2.png": night_background(),
        "BG_Option.png": result_backdrop().convert("RGB"),
        "player.png": player_sheet(),
        "mon_055.png": brute_facing_right(),
        "mon_055r.png": mirrored(brute_facing_right()),
        "tile1.png": grass_tile(),
        "tile2.png": soil_tile(),
        "tile4.png": stone_tile(),
        "juel.png": jewel(),
        "start_img.png": title_screen().convert("RGB"),
        "screen_continue.png": continue_screen().convert("RGB"),
        "screen_gameover.png": game_over_screen().convert("RGB"),
    }
    for number, draw_creature in enumerate(CREATURES, 1):
        pictures[f"enemy{number}.png"] = creature_sheet(draw_creature)
    for name, image in pictures.items():
        save_png(image, os.path.join(out_dir, name))
    brick_tile().save(os.path.join(out_dir, "block1.bmp"), "BMP")
