#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows of one process as the compositor (sway) shows them, read from `swaymsg -t
# get_tree` on standard input: one line for each, bottom to top in the order they are
# stacked (tiled windows under floating ones, floating ones in the order sway raises them):
#   NAME<TAB>X Y WIDTH HEIGHT<TAB>focused|-<TAB>floating|tiled<TAB>X Y WIDTH HEIGHT
# The first X Y WIDTH HEIGHT is the window's own surface on the screen, the second the whole
# window with the title bar and borders the compositor draws. Windows on the scratchpad or
# otherwise hidden are left out.
# Usage: swaymsg -t get_tree | sway_windows.py PID
import json
import sys


def walk(node, pid, floating, out):
    if node.get("name") == "__i3_scratch":
        return
    if node.get("pid") == pid and node.get("visible", True):
        rect, inner = node["rect"], node.get("window_rect") or {"x": 0, "y": 0}
        width = inner.get("width", rect["width"])
        height = inner.get("height", rect["height"])
        place = f'{rect["x"] + inner["x"]} {rect["y"] + inner["y"]} {width} {height}'
        title = (node.get("deco_rect") or {}).get("height", 0)
        outer = f'{rect["x"]} {rect["y"] - title} {rect["width"]} {rect["height"] + title}'
        out.append("\t".join([node.get("name") or "", place,
                              "focused" if node.get("focused") else "-",
                              "floating" if floating else "tiled", outer]))
    for child in node.get("nodes", []):
        walk(child, pid, floating, out)
    for child in node.get("floating_nodes", []):
        walk(child, pid, True, out)


def main():
    pid = int(sys.argv[1])
    tree = json.load(sys.stdin)
    tiled, floating = [], []
    # Tiled windows first, then the floating ones of each workspace: these stand above.
    def split(node):
        if node.get("type") == "workspace":
            for child in node.get("nodes", []):
                walk(child, pid, False, tiled)
            for child in node.get("floating_nodes", []):
                walk(child, pid, True, floating)
            return
        for child in node.get("nodes", []):
            split(child)
    split(tree)
    for line in tiled + floating:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
