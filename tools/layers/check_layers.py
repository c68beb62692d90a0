#!/usr/bin/env python3
"""Fails, naming file and line, when a source file under src/ includes a folder that is not below it.

The engine is built in layers; a folder may include only folders of a lower layer (and itself), never one
above or beside it. The game sees the engine only through the public header.
"""
import re
import sys
from pathlib import Path

# Bottom to top. Folders that share a rank stand beside each other and may not include one another.
LAYER_RANKS = {
    "platform": 0,
    "core": 1,
    "softrender": 2,
    "graphics": 3,
    "sound": 3,
    "net": 3,
    "font": 4,
    "movie": 4,
    "engine": 5,
    "game": 6,
}
PUBLIC_HEADER = "vorna.h"
# Layers that may include the public header: the engine implements it, the game calls it.
PUBLIC_HEADER_USERS = {name for name, rank in LAYER_RANKS.items() if rank >= LAYER_RANKS["core"]}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}


def violation(layer, included):
    """Why including `included` from a file of `layer` breaks the layering, or None when it does not."""
    if included == PUBLIC_HEADER:
        return None if layer in PUBLIC_HEADER_USERS else f"{layer} may not include the public header"
    target = included.split("/", 1)[0]
    if "/" not in included or target not in LAYER_RANKS or target == layer:
        return None
    if layer == "game":
        return f"the game includes only {PUBLIC_HEADER}, not {target}"
    if LAYER_RANKS[target] > LAYER_RANKS[layer]:
        return f"{target} is above {layer}"
    if LAYER_RANKS[target] == LAYER_RANKS[layer]:
        return f"{target} stands beside {layer}"
    return None


def check_tree(src):
    """Yields one message per include that goes up or sideways."""
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in LAYER_RANKS:
            yield f"{path}: folder '{layer}' has no layer; add it to the layer list"
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            match = INCLUDE.match(line)
            reason = match and violation(layer, match.group(1))
            if reason:
                yield f"{path}:{number}: includes {match.group(1)}: {reason}"


def main(argv):
    src = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parents[2] / "src"
    if not src.is_dir():
        print(f"no source folder at {src}", file=sys.stderr)
        return 2
    problems = list(check_tree(src))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
