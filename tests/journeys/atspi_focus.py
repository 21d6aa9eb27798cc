#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads, through the accessibility bus (AT-SPI) as a screen reader does, which control of the
# program holds the keyboard: prints its role and name, "role|name", or "none|" when no
# control of the program has the focus. With "--text" the control's text follows, with
# "--place" its place on the screen "x y width height". With "--place-of NAME" the place is
# that of the control on screen named NAME, whether or not it has the focus ("none" when no
# such control is shown), with "--text-of NAME" its text. "--window-place" and
# "--window-place-of NAME" give the place in the control's window instead: under Wayland a
# program does not know where its windows stand on the screen.
# Usage: atspi_focus.py [--text|--place|--place-of NAME|--text-of NAME|--window-place|
#                        --window-place-of NAME] [APPLICATION_NAME]
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def focused(node, depth=0):
    if node is None or depth > 40:
        return None
    try:
        states = node.get_state_set()
        if states.contains(Atspi.StateType.FOCUSED) and depth > 0:
            role = node.get_role_name()
            # A window is never the answer: the control inside it that has the focus is.
            if role not in ("frame", "dialog", "window"):
                return node
        for i in range(node.get_child_count()):
            hit = focused(node.get_child_at_index(i), depth + 1)
            if hit is not None:
                return hit
    except Exception:  # a control that went away while it was read
        return None
    return None


def named(node, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if depth > 0 and node.get_name() == name and node.get_state_set().contains(
            Atspi.StateType.SHOWING
        ):
            return node
        for i in range(node.get_child_count()):
            hit = named(node.get_child_at_index(i), name, depth + 1)
            if hit is not None:
                return hit
    except Exception:  # a control that went away while it was read
        return None
    return None


def place(node, window=False):
    coords = Atspi.CoordType.WINDOW if window else Atspi.CoordType.SCREEN
    r = node.get_component_iface().get_extents(coords)
    return f"{r.x} {r.y} {r.width} {r.height}"


def text_of(node):
    text = node.get_text_iface()
    return text.get_text(0, text.get_character_count()) if text else ""


def main():
    args = sys.argv[1:]
    mode = args.pop(0) if args and args[0].startswith("--") else ""
    name = args.pop(0) if mode in ("--place-of", "--text-of", "--window-place-of") and args else None
    wanted = (args[0] if args else "quental").lower()
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or wanted not in (app.get_name() or "").lower():
            continue
        if name is not None:
            hit = named(app, name)
            if hit is not None:
                if mode == "--text-of":
                    print(text_of(hit))
                else:
                    print(place(hit, mode == "--window-place-of"))
                return 0
            continue
        hit = focused(app)
        if hit is None:
            continue
        if mode == "--text":
            print(text_of(hit))
        elif mode in ("--place", "--window-place"):
            print(place(hit, mode == "--window-place"))
        else:
            print(f"{hit.get_role_name()}|{hit.get_name()}")
        return 0
    print("none" if name is not None else "none|")
    return 0


if __name__ == "__main__":
    sys.exit(main())
