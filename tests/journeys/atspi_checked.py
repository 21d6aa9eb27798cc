#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Watches, through the accessibility bus (AT-SPI) as a screen reader does, the "checked" state of
# the program's control named NAME: prints "watching" once it listens, then "checked" or
# "unchecked" at each change, each line as it comes. Runs until it is ended.
# Usage: atspi_checked.py NAME [APPLICATION_NAME]
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def main():
    name = sys.argv[1]
    wanted = (sys.argv[2] if len(sys.argv) > 2 else "quental").lower()

    def on_change(event):
        try:
            source = event.source
            if source is None or source.get_name() != name:
                return
            app = source.get_application()
            if app is None or wanted not in (app.get_name() or "").lower():
                return
        except Exception:  # a control that went away while it was read
            return
        print("checked" if event.detail1 else "unchecked", flush=True)

    listener = Atspi.EventListener.new(on_change)
    listener.register("object:state-changed:checked")
    print("watching", flush=True)
    Atspi.event_main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
