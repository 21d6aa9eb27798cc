# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for journeys: the built program run under a real X server (Xvfb) with a window
# manager (openbox), driven by xdotool as a learner drives it. A journey script sources this
# file, calls journey_start with the program's path, and then works with the helpers below.
# Every wait polls for the state it needs and returns as soon as that state holds; nothing
# waits for a time. The one limit, $JOURNEY_WAIT seconds (120 unless set), only guards
# against a hang: a build with sanitizers on a loaded machine is many times slower than a
# plain one on a quiet machine, and a wait must not give up while the program still works.
#
#   journey_start PROGRAM [WxH]      X server, window manager, a fresh data directory ($DATA)
#   start_program                    runs PROGRAM in $DATA (pid in $PROGRAM_PID)
#   wait_until COMMAND...            polls COMMAND until it succeeds
#   window_id TITLE                  the id of the shown window titled exactly TITLE
#   wait_for_window TITLE            waits for that window and prints its id
#   active_window_name               title of the window manager's _NET_ACTIVE_WINDOW
#   in_front TITLE                   true when that window is active, has the keys and is on top
#   has_keys TITLE                   true when that window is active and has the keys
#   maximized WINDOW                 true when the window manager shows the window maximized
#   window_size WINDOW               sets WIDTH and HEIGHT of the window's client area
#   frame_place WINDOW               "x y width height" of the window with its frame
#   click_at WINDOW X Y              left click at X,Y of the window's client area
#   wait_for_exit                    waits for the program to end; its status in $PROGRAM_STATUS
#   snapshot NAME                    screenshot NAME.png into $JOURNEY_SNAPSHOTS when that is set
#   focus_of_program [OPTION]        the control with the keys read through the accessibility bus
#   focus_is PATTERN, focused_text_is TEXT, key_letters WORD, users_file_has TEXT
#   fail MESSAGE                     reports, leaves a screenshot when it can, and exits 1
#
# Exit code 77 means skipped: a tool the journeys need is not installed.

set -euo pipefail

JOURNEY_SKIP=77
JOURNEY_WAIT=${JOURNEY_WAIT:-120}
JOURNEY_ASAN_OPTIONS=detect_leaks=0:intercept_strstr=0

# Runs SCRIPT again on a session bus of its own, where the program (and a screen reader) find
# the accessibility bus, and ends with its status; does nothing in that run itself. The bus
# and the services it starts keep their sockets under XDG_RUNTIME_DIR: a folder of this run's
# own, so that two journeys at a time (ctest -j) never find each other's. With --home the
# services get a home in it too. Skipped (77) where the accessibility bus cannot be had.
run_on_own_session_bus() { # [--home] script args...
    [ -z "${JOURNEY_SESSION_BUS:-}" ] || return 0
    local home=
    if [ "$1" = --home ]; then
        home=1
        shift
    fi
    if ! command -v dbus-run-session >/dev/null 2>&1 ||
        ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' >/dev/null 2>&1 ||
        [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
        echo "SKIPPED: dbus-run-session, python3-gi, gir1.2-atspi-2.0 or at-spi2-core is missing (scripts/deps installs them)"
        exit "$JOURNEY_SKIP"
    fi
    local runtime status=0
    runtime=$(mktemp -d /tmp/journey-runtime.XXXXXX)
    chmod 700 "$runtime"
    if [ -n "$home" ]; then
        mkdir "$runtime/home"
        HOME=$runtime/home XDG_RUNTIME_DIR=$runtime JOURNEY_SESSION_BUS=1 \
            dbus-run-session -- bash "$@" || status=$?
    else
        XDG_RUNTIME_DIR=$runtime JOURNEY_SESSION_BUS=1 dbus-run-session -- bash "$@" || status=$?
    fi
    rm -rf "$runtime"
    exit "$status"
}

journey_log() { echo "journey: $*" >&2; }

fail() {
    journey_log "FAILED: $*"
    journey_log "windows shown: $(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | tr '\n' '|')"
    journey_log "active window: $(active_window_name)"
    journey_log "keys go to: $(xdotool getwindowfocus getwindowname 2>/dev/null || echo "(none)")"
    [ -e "${DATA:-/nonexistent}/qu_users.txt" ] &&
        journey_log "qu_users.txt: $(od -c "$DATA/qu_users.txt" | head -n 5)"
    [ -s "${JOURNEY_DIR:-/nonexistent}/program.log" ] &&
        journey_log "program output: $(tail -n 20 "$JOURNEY_DIR/program.log")"
    if [ -n "${JOURNEY_SHOT:-}" ] && command -v import >/dev/null 2>&1; then
        import -window root "$JOURNEY_SHOT" 2>/dev/null && journey_log "screenshot: $JOURNEY_SHOT"
    fi
    exit 1
}

journey_cleanup() {
    local status=$?
    [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null || true
    [ -n "${PROBE_PID:-}" ] && kill "$PROBE_PID" 2>/dev/null || true
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -n "${JOURNEY_DIR:-}" ] && rm -rf "$JOURNEY_DIR"
    exit "$status"
}

# Polls COMMAND until it succeeds; false when it still fails after $JOURNEY_WAIT seconds.
wait_until() { # command...
    local deadline=$((SECONDS + JOURNEY_WAIT))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# True when FILE holds a whole line: the X server writes its display number and the newline
# after it apart.
line_written() { # file
    [ -s "$1" ] && [ -z "$(tail -c 1 "$1")" ]
}

journey_start() { # program [WxH]
    PROGRAM=$(realpath "$1")
    local size=${2:-1366x768}
    for tool in Xvfb openbox xdotool xprop xwininfo; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed (scripts/deps installs xvfb, openbox, xdotool, x11-utils)"
            exit "$JOURNEY_SKIP"
        fi
    done
    [ -x "$PROGRAM" ] || { echo "no program at $PROGRAM" >&2; exit 1; }
    JOURNEY_DIR=$(mktemp -d)
    trap journey_cleanup EXIT
    trap 'exit 1' INT TERM
    DATA=$JOURNEY_DIR/data
    mkdir -p "$DATA" "$JOURNEY_DIR/home"

    # The X server picks a free display itself and writes its number once it accepts clients.
    # It never resets: by default it starts over whenever its last client leaves, and the
    # first xprop below, done before the window manager has connected, would then take the
    # server away from under the window manager as it connects.
    local fifo=$JOURNEY_DIR/display
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" \
        2>"$JOURNEY_DIR/xvfb.log" &
    XVFB_PID=$!
    wait_until line_written "$fifo" || fail "Xvfb did not start: $(cat "$JOURNEY_DIR/xvfb.log")"
    export DISPLAY=":$(head -n1 "$fifo")"
    journey_log "display $DISPLAY ($size)"

    # The window manager, with its own empty home so that no personal settings come in.
    HOME=$JOURNEY_DIR/home openbox --sm-disable >/dev/null 2>"$JOURNEY_DIR/openbox.log" &
    WM_PID=$!
    wait_until sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" \
        || fail "openbox did not start: $(cat "$JOURNEY_DIR/openbox.log")"
    # openbox names itself before it takes windows on: a window mapped in between can stay
    # unmanaged for good. A probe window is shown until openbox lists it among its clients;
    # while it does not, the probe is mapped again now and then, which a window manager that
    # has come up takes as a new window to manage.
    if command -v display >/dev/null 2>&1; then
        PROBE_POLLS=0
        PROBE_PID=
        wait_until probe_managed || fail "openbox never took a window on ($(probe_state))"
        kill "$PROBE_PID" 2>/dev/null || true
        wait "$PROBE_PID" 2>/dev/null || true
        wait_until not window_shown journey-probe || fail "the probe window did not go"
    fi
}

# True when the window manager lists the probe window among the windows it manages. The probe
# is started when it does not run (again, should it have ended), and every 20th look that finds
# it unmanaged maps it again.
probe_managed() {
    local id
    if [ -z "$PROBE_PID" ] || ! kill -0 "$PROBE_PID" 2>/dev/null; then
        display -title journey-probe -size 8x8 xc:white 2>>"$JOURNEY_DIR/probe.log" &
        PROBE_PID=$!
    fi
    id=$(xdotool search --name '^journey-probe$' 2>/dev/null | head -n1) || return 1
    [ -n "$id" ] || return 1
    xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$id")" && return 0
    PROBE_POLLS=$((PROBE_POLLS + 1))
    if [ $((PROBE_POLLS % 20)) = 0 ]; then
        xdotool windowunmap --sync "$id" 2>/dev/null
        xdotool windowmap "$id" 2>/dev/null
    fi
    return 1
}

# What the probe's failure tells: its windows, their state, what it printed.
probe_state() {
    local id
    echo -n "probe windows:"
    for id in $(xdotool search --name '^journey-probe$' 2>/dev/null); do
        echo -n " $(printf '0x%x' "$id") $(xwininfo -id "$id" 2>/dev/null | sed -n 's/.*Map State: //p')"
    done
    echo -n "; clients: $(xprop -root _NET_CLIENT_LIST 2>/dev/null)"
    echo -n "; probe said: $(tail -n 3 "$JOURNEY_DIR/probe.log" 2>/dev/null)"
    echo -n "; openbox said: $(tail -n 3 "$JOURNEY_DIR/openbox.log" 2>/dev/null)"
}

start_program() {
    # The X server, not the offscreen platform the window tests use; no leak report at exit,
    # which would change the exit status the journeys check. The speech service's library
    # parses its list of voices with strstr, which the sanitizer's checking strstr makes take
    # minutes: the plain one is used.
    (cd "$DATA" && QT_QPA_PLATFORM=xcb ASAN_OPTIONS=$JOURNEY_ASAN_OPTIONS exec "$PROGRAM") \
        >"$JOURNEY_DIR/program.log" 2>&1 &
    PROGRAM_PID=$!
}

window_id() { # title
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 | grep .
}

window_shown() { # title
    window_id "$1" >/dev/null
}

wait_for_window() { # title
    wait_until window_shown "$1" || fail "no window \"$1\""
    window_id "$1"
}

# The window named by a root property of the window manager, in decimal; 0 when none.
root_window_property() { # property
    local id
    id=$(xprop -root "$1" 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
    printf '%d\n' "${id:-0}"
}

active_window_name() {
    local id
    id=$(root_window_property _NET_ACTIVE_WINDOW)
    [ "$id" != 0 ] && xdotool getwindowname "$id" 2>/dev/null || echo "(none)"
}

active_is() { # title
    [ "$(active_window_name)" = "$1" ]
}

# The topmost of the program's windows that are shown (not minimized, not closed), by the
# window manager's stacking order.
topmost_program_window() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g' | tr ' ' '\n' | tac); do
        xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $PROGRAM_PID\$" || continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        printf '%d\n' "$id"
        return 0
    done
    return 1
}

# True when the window titled TITLE is where the learner's keys and eyes are: the window
# manager's active window, the X server's input focus (where xdotool's keys go), and the
# topmost of the program's shown windows. Each is the end of a change the window manager
# makes, so that a window still being raised or focused is not taken for one in front.
in_front() { # title
    local id
    id=$(window_id "$1") || return 1
    [ "$(root_window_property _NET_ACTIVE_WINDOW)" = "$id" ] || return 1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ] || return 1
    [ "$(topmost_program_window)" = "$id" ]
}

# True when the window titled TITLE has the keys (the window manager's active window and the
# X server's input focus), whether or not another window of the program stands above it.
has_keys() { # title
    local id
    id=$(window_id "$1") || return 1
    [ "$(root_window_property _NET_ACTIVE_WINDOW)" = "$id" ] || return 1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]
}

# "x y width height" of the window's client area on the screen. (xdotool's geometry adds the
# frame's offset to the position a second time.)
client_place() { # window
    xwininfo -id "$1" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { if (w == "") exit 1; print x + 0, y + 0, w + 0, h + 0 }'
}

# The widths of the frame the window manager draws round the window: "left right top bottom".
frame_extents() { # window
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d , | grep .
}

# "x y width height" of the window with its frame (title bar and borders) on the screen.
frame_place() { # window
    local x y w h left right top bottom
    read -r x y w h <<<"$(client_place "$1")" || return 1
    read -r left right top bottom <<<"$(frame_extents "$1")" || return 1
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# True when the window manager shows WINDOW maximized: both maximized states are set and the
# window with its frame fills the work area of the current desktop exactly.
maximized() { # window
    local state desktop area
    state=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null) || return 1
    [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] ||
        return 1
    desktop=$(xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.*= //p')
    # _NET_WORKAREA holds x, y, width, height for each desktop in turn.
    area=$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d , | tr ' ' '\n' | grep . |
        sed -n "$((desktop * 4 + 1)),$((desktop * 4 + 4))p" | tr '\n' ' ')
    [ "$(frame_place "$1")" = "${area% }" ]
}

window_size() { # window -> sets WIDTH and HEIGHT of its client area
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
}

click_at() { # window x y
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

wait_for_exit() {
    wait_until sh -c "! kill -0 $PROGRAM_PID" || return 1
    set +e
    wait "$PROGRAM_PID"
    PROGRAM_STATUS=$?
    set -e
    PROGRAM_PID=
}

not() { ! "$@"; }

snapshot() { # name
    if [ -n "${JOURNEY_SNAPSHOTS:-}" ] && command -v import >/dev/null 2>&1; then
        mkdir -p "$JOURNEY_SNAPSHOTS"
        import -window root "$JOURNEY_SNAPSHOTS/$1.png"
    fi
}

# True when window A stands above window B in the window manager's stacking order.
stacked_above() { # a b
    local order a b
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    a=$(printf '%s\n' $order | grep -n -i "^0x0*$(printf '%x' "$1")\$" | cut -d: -f1)
    b=$(printf '%s\n' $order | grep -n -i "^0x0*$(printf '%x' "$2")\$" | cut -d: -f1)
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}

# ---- What the learner reads and does, shared by the journeys that read the accessibility bus

JOURNEY_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The control of the program with the keys, "role|name", as the accessibility bus tells it
# (atspi_focus.py; its options give the control's text, its place, another control's).
focus_of_program() { /usr/bin/python3 "$JOURNEY_LIB_DIR/atspi_focus.py" "$@" quental 2>/dev/null; }

# True when the control with the keys reads as PATTERN ("role|name", a shell pattern, where
# @(a|b) matches a or b); its reading is left in FOCUS.
focus_is() { # pattern
    FOCUS=$(focus_of_program)
    [[ "$FOCUS" == $1 ]]
}

focused_text_is() { [ "$(focus_of_program --text)" = "$1" ]; }

# Types WORD one key per letter.
key_letters() { # word
    local word=$1 letters=() i
    for ((i = 0; i < ${#word}; i++)); do
        letters+=("${word:i:1}")
    done
    xdotool key "${letters[@]}"
}

users_file_has() { # text
    grep -q -- "$1" "$DATA/qu_users.txt" 2>/dev/null
}
