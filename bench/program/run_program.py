#!/usr/bin/env python3
"""The whole-program benchmark: starts the real program (build/release/src/game/tambrix) headless on SDL's
offscreen video driver, once on the GL device and once in software, lets it run for a fixed number of
seconds, and reports frames per second, the intervals between the frames it hands to the window (5th and
95th percentiles, share over 20 ms), processor time as a share of one core (the whole process and its main
thread) and resident memory, as a Markdown table with the machine's core count.

Frames are counted where the program presents them: frame_counter.so (built with the benchmarks) is
preloaded, counts SDL's present calls into a shared file and notes there the time of each call, which is
when the frame is handed to the window. Start-up and loading fall into a warm-up that is not measured; the
program is then closed with SIGTERM, its own close path.

A scene is what the program is made to show. "title" is the program as it starts, left alone on its title
screen, on SDL's offscreen driver. "play" is the game's play state on stage 1 with a scripted walk: the
program runs on a virtual X server (Xvfb) and xdotool presses its keys from outside, as a player would:
Enter on the title, then the right arrow held and Enter (the jump) tapped at a steady beat. Should the
walk end in a game over, the next tap starts the stage again. The X server's own work (taking the
software frames, compositing nothing) is its process, not the program's.

    bench/program/run_program.py [--seconds 10] [--warmup 3] [--scene title --scene play] [--device gl ...]
Run it on cores kept free of other work, e.g. taskset -c 0,1 bench/program/run_program.py.
"""
import argparse
import contextlib
import math
import mmap
import os
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DEVICES = {"gl": [], "software": ["--software"]}
WINDOW_TITLE = "TAMBRIX"
VIRTUAL_SCREEN = "800x600x24"
# A key held this long spans several frames, so the game's once-a-frame key read sees it.
KEY_HOLD_SECONDS = 0.15
JUMP_PERIOD_SECONDS = 0.7
WINDOW_WAIT_SECONDS = 20
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
CLOSE_TIMEOUT_SECONDS = 15
PERCENT = 100.0
KIB_PER_MIB = 1024.0
# The shared file of frame_counter.so: the count, then a ring of present times in nanoseconds.
COUNT_BYTES = 8
TIME_SLOTS = 1 << 16
NANOSECONDS_PER_MILLISECOND = 1e6
LONG_INTERVAL_MS = 20.0


def cpu_seconds(stat_path):
    """utime + stime of a /proc stat file, in seconds."""
    fields = Path(stat_path).read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def resident_mib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / KIB_PER_MIB
    return 0.0


class Sample:
    def __init__(self, pid, counter):
        self.time = time.monotonic()
        self.frames = struct.unpack_from("<Q", counter)[0]
        self.process = cpu_seconds(f"/proc/{pid}/stat")
        self.main_thread = cpu_seconds(f"/proc/{pid}/task/{pid}/stat")


def present_intervals_ms(counter, first, last):
    """The intervals between presents first..last (their times still in the ring)."""
    times = [struct.unpack_from("<Q", counter, COUNT_BYTES + 8 * (frame % TIME_SLOTS))[0]
             for frame in range(max(first, last - TIME_SLOTS + 1), last + 1)]
    return [(later - earlier) / NANOSECONDS_PER_MILLISECOND for earlier, later in zip(times, times[1:])]


def percentile(ordered, share):
    """The smallest value that this share of the sorted values does not exceed (nearest rank)."""
    rank = min(max(math.ceil(share * len(ordered)), 1), len(ordered))
    return ordered[rank - 1]


def interval_figures(intervals):
    ordered = sorted(intervals)
    if not ordered:
        return {"p5": math.nan, "p95": math.nan, "long": math.nan}
    long_share = sum(1 for interval in ordered if interval > LONG_INTERVAL_MS) / len(ordered) * PERCENT
    return {"p5": percentile(ordered, 0.05), "p95": percentile(ordered, 0.95), "long": long_share}


def xdotool(display, *arguments):
    return subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=display), check=True,
                          capture_output=True, text=True).stdout


def wait_for_window(display, process):
    deadline = time.monotonic() + WINDOW_WAIT_SECONDS
    while time.monotonic() < deadline and process.poll() is None:
        found = subprocess.run(["xdotool", "search", "--name", WINDOW_TITLE], capture_output=True, text=True,
                               env=dict(os.environ, DISPLAY=display)).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    raise RuntimeError("the program's window did not appear on the virtual display")


def tap(display, key):
    xdotool(display, "keydown", key)
    time.sleep(KEY_HOLD_SECONDS)
    xdotool(display, "keyup", key)


class StageOneWalk:
    """Enter on the title, then right held and the jump tapped until stopped; the walk runs on a thread of
    its own so that the measurement's clock is not held up by it."""

    def __init__(self, display, process):
        self.display = display
        self.process = process
        self.playing = threading.Event()
        self.stop = threading.Event()
        self.failure = None
        self.thread = threading.Thread(target=self.run, daemon=True)

    def run(self):
        try:
            xdotool(self.display, "windowfocus", "--sync", wait_for_window(self.display, self.process))
            tap(self.display, "Return")
            xdotool(self.display, "keydown", "Right")
            self.playing.set()
            while not self.stop.wait(JUMP_PERIOD_SECONDS):
                tap(self.display, "Return")
            xdotool(self.display, "keyup", "Right")
        except (RuntimeError, subprocess.CalledProcessError) as error:
            self.failure = error
            self.playing.set()

    def start(self):
        self.thread.start()
        self.playing.wait()
        if self.failure is not None:
            raise RuntimeError(f"the scripted walk failed: {self.failure}")

    def finish(self):
        self.stop.set()
        self.thread.join()


class TitleScene:
    """The program left alone on its title screen, on SDL's offscreen driver."""

    @contextlib.contextmanager
    def environment(self):
        yield {"SDL_VIDEODRIVER": "offscreen"}

    @contextlib.contextmanager
    def drive(self, environment, process):
        yield


class PlayScene:
    """Stage 1 with the scripted walk, on a virtual X server whose keys xdotool presses."""

    @contextlib.contextmanager
    def environment(self):
        read, write = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", VIRTUAL_SCREEN,
                                   "-nolisten", "tcp"], pass_fds=(write,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as announced:
            number = announced.readline().strip()
        try:
            if not number:
                raise RuntimeError("Xvfb did not start")
            yield {"SDL_VIDEODRIVER": "x11", "DISPLAY": f":{number}"}
        finally:
            server.terminate()
            server.wait()

    @contextlib.contextmanager
    def drive(self, environment, process):
        walk = StageOneWalk(environment["DISPLAY"], process)
        walk.start()
        try:
            yield
        finally:
            walk.finish()


SCENES = {"title": TitleScene(), "play": PlayScene()}


def ended_early(process, folder):
    log_path = Path(folder) / "Log.txt"
    log = log_path.read_text(errors="replace")[-2000:] if log_path.exists() else ""
    return RuntimeError(f"the program ended during the warm-up with {process.returncode}:\n{log}")


def measure(program, scene, arguments, seconds, warmup):
    with tempfile.TemporaryDirectory(prefix="run_program_") as folder, scene.environment() as display:
        # The engine writes its log into the working directory; the program's data lies in resource/.
        os.symlink(ROOT / "resource", Path(folder) / "resource")
        counter_path = Path(folder) / "frames"
        counter_path.write_bytes(bytes(COUNT_BYTES + 8 * TIME_SLOTS))
        # A runtime directory of its own: the program refuses to start twice per user, and a game
        # running elsewhere on the machine must not stop the measurement.
        runtime = Path(folder) / "runtime"
        runtime.mkdir(mode=0o700)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=str(runtime),
                   VORNA_FRAME_COUNTER=str(counter_path),
                   LD_PRELOAD=str(program.parents[2] / "bench" / "libframe_counter.so"), **display)
        with open(counter_path, "r+b") as file, mmap.mmap(file.fileno(), 0) as counter:
            # The engine copies its log to standard output; it stays in the log file.
            process = subprocess.Popen([str(program), *arguments], cwd=folder, env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                with scene.drive(display, process):
                    time.sleep(warmup)
                    if process.poll() is not None:
                        raise ended_early(process, folder)
                    start = Sample(process.pid, counter)
                    time.sleep(seconds)
                    end = Sample(process.pid, counter)
                    rss = resident_mib(process.pid)
                    # The presents inside the measured window, the first of them the start's last one.
                    intervals = present_intervals_ms(counter, max(start.frames - 1, 0), end.frames - 1)
            finally:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=CLOSE_TIMEOUT_SECONDS)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
    wall = end.time - start.time
    return {
        "fps": (end.frames - start.frames) / wall,
        "process": (end.process - start.process) / wall * PERCENT,
        "main": (end.main_thread - start.main_thread) / wall * PERCENT,
        "rss": rss,
        **interval_figures(intervals),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=10.0, help="measured seconds per run")
    parser.add_argument("--warmup", type=float, default=3.0, help="seconds of start-up left out")
    parser.add_argument("--scene", choices=sorted(SCENES), action="append")
    parser.add_argument("--device", choices=sorted(DEVICES), action="append")
    parser.add_argument("--program", type=Path, default=ROOT / "build/release/src/game/tambrix")
    args = parser.parse_args()

    cores = len(os.sched_getaffinity(0))
    print(f"Machine: {os.cpu_count()} cores, this run on {cores}; {args.seconds:g} s measured per run "
          f"after {args.warmup:g} s of warm-up.\n")
    print("| scene | device | frames/s | interval p5 (ms) | interval p95 (ms) | intervals > 20 ms (%) | "
          "CPU, process (% of one core) | CPU, main thread | RSS (MiB) |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    for scene in args.scene or ["title", "play"]:
        for device in args.device or ["gl", "software"]:
            result = measure(args.program, SCENES[scene], DEVICES[device], args.seconds, args.warmup)
            print(f"| {scene} | {device} | {result['fps']:.1f} | {result['p5']:.2f} | {result['p95']:.2f} | "
                  f"{result['long']:.1f} | {result['process']:.1f} | {result['main']:.1f} | "
                  f"{result['rss']:.1f} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
