#!/usr/bin/python3
"""Writes all of the game's data into resource/: images, stage maps, enemy lists, tunes and effects.

The outputs are committed; run this again only when the data should change (see README.md):
    /usr/bin/python3 tools/assets/make_game_data.py [images] [stages] [music] [effects]
With no argument every part is made. Everything is drawn or composed from fixed seeds, so a remake
writes the same bytes wherever the installed tools do.
"""
import os
import sys

RESOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                             "resource"))


def write_file(relative_path, data):
    path = os.path.join(RESOURCE_DIR, relative_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def make_stages():
    from stages import STAGES
    for number, build in enumerate(STAGES, 1):
        stage = build()
        write_file(f"mapdata/map{number}.txt", stage.map_text())
        write_file(f"enemydata/enemy{number}.txt", stage.enemy_text())


def make_images():
    from images import write_all_images
    write_all_images(os.path.join(RESOURCE_DIR, "image"))


def make_music():
    from music import write_all_tunes
    write_all_tunes(os.path.join(RESOURCE_DIR, "music"))


def make_effects():
    from effects import write_all_effects
    write_all_effects(os.path.join(RESOURCE_DIR, "music"))


PARTS = {"images": make_images, "stages": make_stages, "music": make_music, "effects": make_effects}


def main(arguments):
    unknown = [name for name in arguments if name not in PARTS]
    if unknown:
        sys.exit(f"unknown part {', '.join(unknown)}; choose from {', '.join(PARTS)}")
    for name in arguments or PARTS:
        print(f"making {name}")
        PARTS[name]()


if __name__ == "__main__":
    main(sys.argv[1:])
