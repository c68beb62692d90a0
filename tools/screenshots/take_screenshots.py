#!/usr/bin/python3
"""Takes the game's screenshots for docs/: the real program under a private Xvfb server, played with key
presses from the recorded key scripts of tests/game/scripts, its screen grabbed at each sight.

    /usr/bin/python3 tools/screenshots/take_screenshots.py [build folder]   # from the repository's root

Writes docs/screenshots/{title,stage1,stage2,stage3,result,continue,gameover,allclear}.png. The screens'
Enter goes through xdotool. A script's keys must land in their frames, which a new xdotool process per key
(tens of milliseconds on a busy machine) cannot do: they go through the same XTEST extension from this
process, timed from the set-up frame (the erased screen between a screen and play). Should a key still
land a frame late and the stage end in a miss, it is tried again from the continue screen.
"""
import ctypes
import os
import subprocess
import sys
import time
from pathlib import Path

from PIL import Image, ImageChops, ImageGrab, ImageStat

ROOT = Path(__file__).resolve().parents[2]
OUTPUT = ROOT / "docs" / "screenshots"
SCRIPTS = ROOT / "tests" / "game" / "scripts"
IMAGES = ROOT / "resource" / "image"
SCREEN = (640, 480)
FRAME_SECONDS = 1 / 60
# A screen counts as a known picture when its mean channel difference from it stays below this.
SAME_PICTURE = 12
PLAY_SHOT_FRAME = 300
TRIES_PER_STAGE = 5
STAGES = 3
KEY_NAMES = {"RETURN": "Return", "LEFT": "Left", "RIGHT": "Right", "SPACE": "space"}
# Where the set-up frame shows its erased screen and no screen of the game is black.
PROBE = (320, 240)
# Pixels that tell the continue screen from play; colours pass through a 16-bit screen.
CONTINUE_PROBES = [(40, 40), (320, 120), (600, 440)]
CHANNEL_TOLERANCE = 8
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class XConnection:
    """This process's own line to the server: keys through XTEST, one pixel read back at a time."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        self.root = self.x11.XDefaultRootWindow(self.display)

    def key(self, name, down):
        keysym = self.x11.XStringToKeysym(KEY_NAMES[name].encode())
        self.xtest.XTestFakeKeyEvent(self.display, self.x11.XKeysymToKeycode(self.display, keysym), down, 0)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(ctypes.c_void_p(self.display))

    def shows(self, picture, points):
        """Whether the screen shows the picture at every one of the points."""
        for x, y in points:
            seen = self.pixel(x, y)
            expected = picture.getpixel((x, y))
            for shift, channel in zip((16, 8, 0), expected):
                if abs((seen >> shift & 0xFF) - channel) > CHANNEL_TOLERANCE:
                    return False
        return True

    def pixel(self, x, y):
        image = self.x11.XGetImage(self.display, self.root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
        value = self.x11.XGetPixel(image, 0, 0)
        self.x11.XDestroyImage(image)
        return value & 0xFFFFFF


def free_display():
    number = 90
    while Path(f"/tmp/.X{number}-lock").exists() or Path(f"/tmp/.X11-unix/X{number}").exists():
        number += 1
    return f":{number}"


class Session:
    """The X server, the program on it, and what a player does: keys, looks."""

    def __init__(self, program):
        self.display = free_display()
        self.server = subprocess.Popen(["Xvfb", self.display, "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24"],
                                       stderr=subprocess.DEVNULL)
        self.environment = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        time.sleep(1)
        self.game = subprocess.Popen([program], cwd=ROOT, env=self.environment, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.connection = XConnection(self.display)
        window = self.xdotool("search", "--sync", "--name", "^TAMBRIX$").split()[0]
        self.xdotool("windowfocus", "--sync", window)
        self.pictures = {name: Image.open(IMAGES / file).convert("RGB") for name, file in
                         [("title", "start_img.png"), ("continue", "screen_continue.png"),
                          ("gameover", "screen_gameover.png")]}
        time.sleep(2)

    def close(self):
        self.connection.close()
        self.game.terminate()
        self.game.wait()
        self.server.terminate()
        self.server.wait()

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.environment, check=True, capture_output=True,
                              text=True).stdout

    def key(self, name, down):
        self.xdotool("keydown" if down else "keyup", KEY_NAMES[name])

    # Held for a few frames, so that a frame's key read sees it.
    def press(self, name):
        self.key(name, True)
        time.sleep(4 * FRAME_SECONDS)
        self.key(name, False)

    def start_stage(self):
        """Enter on the screen before a stage; returns when play frame 1 reads its keys: a frame after the
        set-up frame's erased screen comes into view (keys sent on the view's own time land a frame early)."""
        self.connection.key("RETURN", True)
        while self.connection.pixel(*PROBE) != 0:
            pass
        shown = time.monotonic()
        self.connection.key("RETURN", False)
        return shown + FRAME_SECONDS

    def grab(self):
        return ImageGrab.grab(bbox=(0, 0, *SCREEN), xdisplay=self.display).convert("RGB")

    def sight(self):
        """Which screen shows: a known picture, the all-clear (white), the result or play."""
        screen = self.grab()
        for name, picture in self.pictures.items():
            if max(ImageStat.Stat(ImageChops.difference(screen, picture)).mean) < SAME_PICTURE:
                return name, screen
        mean = ImageStat.Stat(screen).mean
        if min(mean) > 200:
            return "allclear", screen
        result = Image.open(IMAGES / "BG_Option.png").convert("RGB")
        if max(ImageStat.Stat(ImageChops.difference(screen, result)).mean) < 3 * SAME_PICTURE:
            return "result", screen
        return "play", screen

    def wait_for(self, names, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            name, screen = self.sight()
            if name in names:
                return name, screen
            time.sleep(0.1)
        return self.sight()


def read_script(stage):
    steps = []
    for line in (SCRIPTS / f"stage{stage}.txt").read_text().splitlines():
        if line and not line.startswith("#"):
            frame, change = line.split()
            steps.append((int(frame), change[1:], change[0] == "+"))
    return steps


def play_script(session, steps, first_read, shot_name):
    """Sends each key change halfway between the key reads of the frame before its play frame and of its
    own; play frame 1 read its keys at first_read. Stops at a miss (the continue screen) with False, and
    lets every key up."""
    continue_picture = session.pictures["continue"]
    for frame, key, down in steps:
        due = first_read + (frame - 1.5) * FRAME_SECONDS
        if frame > PLAY_SHOT_FRAME and due - time.monotonic() > 0.1 and not (OUTPUT / f"{shot_name}.png").exists():
            session.grab().save(OUTPUT / f"{shot_name}.png")
        while due - time.monotonic() > 0.03:
            if session.connection.shows(continue_picture, CONTINUE_PROBES):
                print(f"{shot_name}: a miss before play frame {frame}", flush=True)
                for name in ("LEFT", "RIGHT", "RETURN"):
                    session.connection.key(name, False)
                return False
            time.sleep(0.01)
        time.sleep(max(0.0, due - time.monotonic()))
        session.connection.key(key, down)
    return True


def play_stage(session, stage, shots):
    """From the screen before the stage (title, result) to its goal, retrying after misses."""
    steps = read_script(stage)
    for _ in range(TRIES_PER_STAGE):
        if not play_script(session, steps, session.start_stage(), f"stage{stage}"):
            # The shot of a play that missed goes: the next try's shows the stage as the script plays it.
            (OUTPUT / f"stage{stage}.png").unlink(missing_ok=True)
        name, screen = session.wait_for({"result", "allclear", "continue", "gameover"}, 5)
        if name not in shots:
            screen.save(OUTPUT / f"{name}.png")
            shots.add(name)
        if name in ("result", "allclear"):
            time.sleep(1)
            return
        if name != "continue":
            raise SystemExit(f"stage {stage}: the play ended on {name}")
    raise SystemExit(f"stage {stage}: no goal in {TRIES_PER_STAGE} tries")


def lose_every_life(session, shots):
    """From the title after the all clear: stage 3 again, walking into its first pit until the game is over."""
    while "gameover" not in shots:
        session.press("RETURN")
        session.key("RIGHT", True)
        name, screen = session.wait_for({"continue", "gameover"}, 6)
        session.key("RIGHT", False)
        if name not in shots:
            screen.save(OUTPUT / f"{name}.png")
            shots.add(name)
        if name not in ("continue", "gameover"):
            raise SystemExit(f"the walk into the pit ended on {name}")


def main():
    build = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "release"
    OUTPUT.mkdir(parents=True, exist_ok=True)
    session = Session(str(build / "src" / "game" / "tambrix"))
    try:
        name, screen = session.wait_for({"title"}, 10)
        screen.save(OUTPUT / "title.png")
        shots = {"title"}
        for stage in range(1, STAGES + 1):
            play_stage(session, stage, shots)
        session.press("RETURN")
        session.wait_for({"title"}, 5)
        lose_every_life(session, shots)
    finally:
        session.close()
    print("written:", ", ".join(sorted(p.name for p in OUTPUT.glob("*.png"))))


if __name__ == "__main__":
    main()
