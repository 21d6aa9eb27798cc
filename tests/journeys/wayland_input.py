#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A keyboard and a mouse for the Wayland journeys: one virtual keyboard and one virtual pointer
# made once, through the compositor's virtual-keyboard and virtual-pointer protocols, and kept
# for the whole journey, as a learner's own keyboard and mouse are. (A tool that makes a new
# keyboard for every call, as wtype does, makes the compositor take the keys from the window
# and give them back each time, and the application may drop the keys that come meanwhile.)
#
# It speaks the Wayland wire protocol itself, so that it needs nothing beyond Python. Commands
# come one a line on standard input; after each the compositor has taken every event the
# command sent (a round trip), and "ok" is written to standard output.
#   key KEY...      each KEY pressed and released in turn, as xdotool names them: "Return",
#                   "a", "K", "space", "ctrl+a", "alt+h", "shift+Tab", "ctrl+Return"
#   type TEXT       the rest of the line typed, character by character
#   move X Y        the pointer to X,Y on the screen (the whole layout)
#   press, release  the left button
# Usage: wayland_input.py WIDTH HEIGHT   (with WAYLAND_DISPLAY and XDG_RUNTIME_DIR set)
import array
import os
import socket
import struct
import sys
import time

# Modifier masks of the real modifiers, in the order every keymap gives them.
MODIFIERS = {"shift": 1, "ctrl": 4, "control": 4, "alt": 8, "super": 64, "logo": 64}

# The named keys besides the characters, by their keysym names.
NAMED_KEYS = [
    "Return", "Tab", "ISO_Left_Tab", "Escape", "BackSpace", "Delete", "Insert", "Up", "Down",
    "Left", "Right", "Home", "End", "Prior", "Next", "F1", "F2", "F3", "F4", "F5", "F10",
    "KP_Enter",
]
ALIASES = {"Page_Up": "Prior", "Page_Down": "Next", "Enter": "Return", "Esc": "Escape"}

# The keysym names of the printable ASCII characters that are not letters or digits.
PUNCTUATION = {
    " ": "space", "!": "exclam", '"': "quotedbl", "#": "numbersign", "$": "dollar",
    "%": "percent", "&": "ampersand", "'": "apostrophe", "(": "parenleft", ")": "parenright",
    "*": "asterisk", "+": "plus", ",": "comma", "-": "minus", ".": "period", "/": "slash",
    ":": "colon", ";": "semicolon", "<": "less", "=": "equal", ">": "greater",
    "?": "question", "@": "at", "[": "bracketleft", "\\": "backslash", "]": "bracketright",
    "^": "asciicircum", "_": "underscore", "`": "grave", "{": "braceleft", "|": "bar",
    "}": "braceright", "~": "asciitilde",
}

BTN_LEFT = 0x110


def keysym_names():
    names = [chr(c) for c in range(ord("a"), ord("z") + 1)]
    names += [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    names += [chr(c) for c in range(ord("0"), ord("9") + 1)]
    names += list(PUNCTUATION.values())
    return names + NAMED_KEYS


def keymap_text(names):
    # One key for each keysym, keycodes from 9 up (the evdev code plus 8).
    codes = "".join(f"<K{i + 9}> = {i + 9};\n" for i in range(len(names)))
    symbols = "".join(f"key <K{i + 9}> {{ [ {name} ] }};\n" for i, name in enumerate(names))
    return (
        "xkb_keymap {\n"
        f'xkb_keycodes "journey" {{ minimum = 8; maximum = {len(names) + 9};\n{codes}}};\n'
        'xkb_types "journey" { include "complete" };\n'
        'xkb_compatibility "journey" { include "complete" };\n'
        f'xkb_symbols "journey" {{\n{symbols}}};\n'
        "};\n"
    )


class Connection:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.get("WAYLAND_DISPLAY", "wayland-0"))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.globals = {}
        self.done = set()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b"", fd=None):
        header = struct.pack("=II", obj, ((8 + len(payload)) << 16) | opcode)
        if fd is None:
            self.sock.sendall(header + payload)
        else:
            self.sock.sendmsg([header + payload],
                              [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [fd]))])

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)

    def events(self):
        while len(self.buffer) < 8 or len(self.buffer) < (struct.unpack_from("=II", self.buffer)[1] >> 16):
            chunk = self.sock.recv(65536)
            if not chunk:
                raise SystemExit("wayland_input: the compositor closed the connection")
            self.buffer += chunk
        obj, word = struct.unpack_from("=II", self.buffer)
        size, opcode = word >> 16, word & 0xFFFF
        payload, self.buffer = self.buffer[8:size], self.buffer[size:]
        return obj, opcode, payload

    def roundtrip(self):
        callback = self.new_id()
        self.send(1, 0, struct.pack("=I", callback))  # wl_display.sync
        while callback not in self.done:
            obj, opcode, payload = self.events()
            if obj == 1 and opcode == 0:  # wl_display.error
                _, code = struct.unpack_from("=II", payload)
                length = struct.unpack_from("=I", payload, 8)[0]
                message = payload[12:12 + length - 1].decode(errors="replace")
                raise SystemExit(f"wayland_input: protocol error {code}: {message}")
            if obj == self.registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("=II", payload)
                interface = payload[8:8 + length - 1].decode()
                version = struct.unpack_from("=I", payload, 8 + length + (-length % 4))[0]
                self.globals[interface] = (name, version)
            elif obj == callback and opcode == 0:  # wl_callback.done
                self.done.add(obj)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise SystemExit(f"wayland_input: the compositor offers no {interface}")
        name, _ = self.globals[interface]
        obj = self.new_id()
        self.send(self.registry, 0, struct.pack("=I", name) + self.string(interface) +
                  struct.pack("=II", version, obj))
        return obj

    def start(self):
        self.registry = self.new_id()
        self.send(1, 1, struct.pack("=I", self.registry))  # wl_display.get_registry
        self.roundtrip()


def now():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


class Devices:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.c = Connection()
        self.c.start()
        seat = self.c.bind("wl_seat", 1)
        keyboards = self.c.bind("zwp_virtual_keyboard_manager_v1", 1)
        pointers = self.c.bind("zwlr_virtual_pointer_manager_v1", 1)
        self.keyboard = self.c.new_id()
        self.c.send(keyboards, 0, struct.pack("=II", seat, self.keyboard))
        self.names = keysym_names()
        text = keymap_text(self.names).encode() + b"\0"
        fd = os.memfd_create("journey-keymap")
        os.write(fd, text)
        self.c.send(self.keyboard, 0, struct.pack("=II", 1, len(text)), fd)  # xkb_v1
        os.close(fd)
        self.pointer = self.c.new_id()
        self.c.send(pointers, 0, struct.pack("=II", seat, self.pointer))
        self.c.roundtrip()

    def modifiers(self, mask):
        self.c.send(self.keyboard, 2, struct.pack("=IIII", mask, 0, 0, 0))

    def keycode(self, name):
        name = PUNCTUATION.get(name, ALIASES.get(name, name))
        if name not in self.names:
            raise ValueError(f"no key {name!r}")
        return self.names.index(name) + 1  # the evdev code: the keymap's keycode less 8

    def tap(self, chord):
        *mods, key = chord.split("+") if chord != "+" else ["+"]
        mask = 0
        for m in mods:
            mask |= MODIFIERS[m.lower()]
        code = self.keycode(key)
        if mask:
            self.modifiers(mask)
        self.c.send(self.keyboard, 1, struct.pack("=III", now(), code, 1))
        self.c.send(self.keyboard, 1, struct.pack("=III", now(), code, 0))
        if mask:
            self.modifiers(0)

    def pointer_event(self, opcode, payload):
        self.c.send(self.pointer, opcode, payload)
        self.c.send(self.pointer, 4)  # frame

    def run(self, line):
        word, _, rest = line.partition(" ")
        if word == "key":
            for chord in rest.split():
                self.tap(chord)
        elif word == "type":
            for ch in rest:
                self.tap(ch)
        elif word == "move":
            x, y = (int(v) for v in rest.split())
            self.pointer_event(1, struct.pack("=IIIII", now(), x, y, self.width, self.height))
        elif word in ("press", "release"):
            self.pointer_event(2, struct.pack("=III", now(), BTN_LEFT, 1 if word == "press" else 0))
        else:
            raise ValueError(f"unknown command {word!r}")
        self.c.roundtrip()


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    devices = Devices(width, height)
    print("ready", flush=True)
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        try:
            devices.run(line)
            print("ok", flush=True)
        except ValueError as e:
            print(f"error {e}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
