#!/usr/bin/env bash
# A learner who works with the keyboard alone: the built program under a real X server (Xvfb)
# with a window manager (openbox), driven by xdotool key presses only. Two runs, each in a
# fresh data directory: a word-order exercise, then a synonym exercise; each is started from
# the users dialog and the chooser by keys, worked to its end by keys, and its mark must be in
# qu_users.txt. Every wait polls with a time limit.
# Usage: keyboard_words.sh PROGRAM [WxH]. Exit code 77: skipped, a tool is not installed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
size=${2:-1366x768}
main_title=" QUENTAL: version 0"

for tool in Xvfb openbox xdotool xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (scripts/deps installs xvfb, openbox, xdotool, x11-utils)"
        exit 77
    fi
done
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid= wm_pid= program_pid=
cleanup() {
    local status=$?
    for pid in "$program_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

log() { echo "keyboard journey: $*" >&2; }

fail() {
    log "FAILED: $*"
    log "windows shown: $(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | tr '\n' '|')"
    [ -s "$work/program.log" ] && log "program output: $(tail -n 20 "$work/program.log")"
    if command -v import >/dev/null 2>&1; then
        local shot=${JOURNEY_SHOT:-$PWD/journey_keyboard_words.png}
        import -window root "$shot" 2>/dev/null && log "screenshot: $shot"
    fi
    exit 1
}

wait_until() { # seconds command...
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

not() { ! "$@"; }

shown() { # title
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 | grep -q .
}

active_is() { # title
    local id
    id=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
    [ -n "$id" ] && [ "$id" != 0x0 ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]
}

# Active, and still active a quarter of a second later: the window manager has done its part.
settled() { # title
    active_is "$1" || return 1
    for _ in 1 2 3 4 5; do
        sleep 0.05
        active_is "$1" || return 1
    done
}

# The window's place and size unchanged over a quarter of a second: it has been maximized and
# has laid out its exercise.
geometry_settled() { # title
    local id before
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] || return 1
    before=$(xdotool getwindowgeometry "$id" 2>/dev/null) || return 1
    sleep 0.25
    [ "$(xdotool getwindowgeometry "$id" 2>/dev/null)" = "$before" ]
}

users_file_is() { # file expected-bytes
    [ "$(cat "$1" 2>/dev/null)" = "$2" ]
}

# The X server picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$work/home"
HOME=$work/home openbox --sm-disable >/dev/null 2>"$work/openbox.log" &
wm_pid=$!
wait_until 20 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" \
    || fail "openbox did not start: $(cat "$work/openbox.log")"

# Starts the program on a fresh data directory holding Course, lets the learner Kim in and
# opens exercise 1 of block 1, all by keys.
open_exercise() { # course
    data=$work/data-$(basename "$1" .txt)
    mkdir -p "$data"
    cp "$here/../data/$1" "$data/quental.txt"
    : >"$data/bivbx11.dll"
    # The X server, not the offscreen platform of the window tests; no leak report at exit.
    (cd "$data" && QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 exec "$program") \
        >"$work/program.log" 2>&1 &
    program_pid=$!
    wait_until 20 settled "My Users" || fail "the users dialog is not active"
    xdotool type --delay 30 "Kim"
    xdotool key Return
    xdotool key Return
    wait_until 20 not shown "My Users" || fail "the users dialog did not close"
    wait_until 20 settled "$main_title" || fail "the main window is not active"
    xdotool key Return
    wait_until 20 settled "QUENTAL" || fail "the exercise window is not active"
    wait_until 20 geometry_settled "QUENTAL" || fail "the exercise window keeps changing its size"
}

# Types a word to put the focus on it, picks it up and puts it down where the marker starts.
place() { # word
    xdotool type --delay 30 "$1"
    xdotool key space Return
}

# Waits for the mark in the users file, leaves the exercise window by Escape and ends the run.
finish() { # expected users file
    local expected
    expected=$(printf '%b' "$1")
    wait_until 10 users_file_is "$data/qu_users.txt" "$expected" ||
        fail "qu_users.txt holds: $(od -c "$data/qu_users.txt" 2>/dev/null | head)"
    xdotool key Escape
    wait_until 10 not shown "QUENTAL" || fail "Escape did not close the exercise window"
    wait_until 10 shown "$main_title" || fail "the main window did not come back"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}

# Word order: the four words go into the nest's upper row in order; Tab goes from the last
# word to "check"; Enter presses it.
open_exercise journey_keys_word_order.txt
for word in we like cold milk; do
    place "$word"
done
xdotool key Tab Return
finish '**Kim*\r\nBL1##ex1#5#\r'
log "word order worked by keys"

# Synonyms: each word goes to a free pair row, its partner beside it on the other side of the
# centre line; from quick, the last word of the reading order but one, Tab passes fast and
# reaches "check".
open_exercise journey_keys_synonyms.txt
for word in big large fast quick; do
    place "$word"
done
xdotool key Tab Tab Return
finish '**Kim*\r\nBL1##ex1#5#\r'
log "synonyms worked by keys"
echo "journey passed: a word-order and a synonym exercise finished with keys only"
