#!/usr/bin/env python3
"""The whole-program benchmark: starts the real program (build/release/src/game/tambrix) headless on SDL's
offscreen video driver, once on the GL device and once in software, lets it run for a fixed number of
seconds, and reports frames per second, processor time as a share of one core (the whole process and its
main thread) and resident memory, as a Markdown table with the machine's core count.

Frames are counted where the program presents them: frame_counter.so (built with the benchmarks) is
preloaded and counts SDL's present calls into a shared file. Start-up and loading fall into a warm-up that
is not measured; the program is then closed with SIGTERM, its own close path.

A scene is what the program is asked to show, given by its arguments. "demo" is the program as it starts
today. The game's play state (stage 1 with a scripted walk) joins SCENES as "play" with the arguments that
start it, once the program has them.

    bench/program/run_program.py [--seconds 10] [--warmup 3] [--scene demo] [--device gl --device software]
Run it on cores kept free of other work, e.g. taskset -c 0,1 bench/program/run_program.py.
"""
import argparse
import mmap
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCENES = {"demo": []}
DEVICES = {"gl": [], "software": ["--software"]}
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
CLOSE_TIMEOUT_SECONDS = 15
PERCENT = 100.0
KIB_PER_MIB = 1024.0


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
        self.frames = struct.unpack("<Q", counter[:8])[0]
        self.process = cpu_seconds(f"/proc/{pid}/stat")
        self.main_thread = cpu_seconds(f"/proc/{pid}/task/{pid}/stat")


def measure(program, arguments, seconds, warmup):
    with tempfile.TemporaryDirectory(prefix="run_program_") as folder:
        # The engine writes its log into the working directory; the program's data lies in resource/.
        os.symlink(ROOT / "resource", Path(folder) / "resource")
        counter_path = Path(folder) / "frames"
        counter_path.write_bytes(bytes(8))
        # A runtime directory of its own: the program refuses to start twice per user, and a game
        # running elsewhere on the machine must not stop the measurement.
        runtime = Path(folder) / "runtime"
        runtime.mkdir(mode=0o700)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                   XDG_RUNTIME_DIR=str(runtime), VORNA_FRAME_COUNTER=str(counter_path),
                   LD_PRELOAD=str(program.parents[2] / "bench" / "libframe_counter.so"))
        with open(counter_path, "r+b") as file, mmap.mmap(file.fileno(), 8) as counter:
            # The engine copies its log to standard output; it stays in the log file.
            process = subprocess.Popen([str(program), *arguments], cwd=folder, env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(warmup)
                if process.poll() is not None:
                    log_path = Path(folder) / "Log.txt"
                    log = log_path.read_text(errors="replace")[-2000:] if log_path.exists() else ""
                    raise RuntimeError(f"the program ended during the warm-up with {process.returncode}:\n{log}")
                start = Sample(process.pid, counter)
                time.sleep(seconds)
                end = Sample(process.pid, counter)
                rss = resident_mib(process.pid)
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
    print("| scene | device | frames/s | CPU, process (% of one core) | CPU, main thread | RSS (MiB) |")
    print("|---|---|---:|---:|---:|---:|")
    for scene in args.scene or ["demo"]:
        for device in args.device or ["gl", "software"]:
            result = measure(args.program, SCENES[scene] + DEVICES[device], args.seconds, args.warmup)
            print(f"| {scene} | {device} | {result['fps']:.1f} | {result['process']:.1f} | "
                  f"{result['main']:.1f} | {result['rss']:.1f} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
