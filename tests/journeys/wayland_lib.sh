# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the Wayland journeys: the built program on Qt's Wayland platform under a
# headless Wayland compositor (sway), driven by a keyboard and a mouse of the journey's own
# (wayland_input.py), its windows read from the compositor (swaymsg -t get_tree). The
# counterpart of journey_lib.sh, which runs the program under X; the same rules hold: every
# wait polls for the state it needs and returns as soon as that state holds, and the one
# limit, $JOURNEY_WAIT seconds (120 unless set), only guards against a hang.
#
# sway refuses to run as root. Started as root, a journey runs itself again as an
# unprivileged user ($JOURNEY_USER, made when missing), so that the compositor, the program and
# every tool that talks to them run as that user, in folders of its own.
#
#   journey_user SCRIPT ARGS...      runs the journey as the journey user when started as root
#   journey_session_bus SCRIPT ARGS...  runs the journey on a session bus of its own, where the
#                                    program and the journey meet on the accessibility bus
#   journey_start PROGRAM [WxH]      the compositor, the keyboard and mouse, a fresh data folder
#   start_program                    runs PROGRAM in $DATA (pid in $PROGRAM_PID)
#   wait_until COMMAND...            polls COMMAND until it succeeds
#   window_shown TITLE               true when a window of the program titled TITLE is shown
#   wait_for_window TITLE            waits for that window
#   window_place TITLE               "x y width height" of the window's own surface on screen
#   frame_place TITLE                the same of the whole window, title bar and borders too
#   has_keys TITLE                   true when the compositor gives that window the keys
#   in_front TITLE                   has_keys, and the window stands above the program's others
#   drawn TITLE                      true when the screen shows the window's title bar
#   fills_screen TITLE               true when the window takes the whole screen
#   keys KEY...                      presses keys as xdotool names them ("Return", "ctrl+a")
#   type_text TEXT                   types TEXT
#   click_at TITLE X Y               left click at X,Y of the window's surface
#   drag SX SY DX DY                 left button down at SX,SY on screen, moved to DX,DY, up
#   wait_for_exit                    waits for the program to end; its status in $PROGRAM_STATUS
#   snapshot NAME                    screenshot NAME.png into $JOURNEY_SNAPSHOTS when that is set
#   fail MESSAGE                     reports, leaves a screenshot ($JOURNEY_SHOT, else
#                                    journey_NAME.png here), and exits 1
#
# Exit code 77 means skipped: the compositor is not installed or cannot start here.

set -euo pipefail

JOURNEY_SKIP=77
JOURNEY_WAIT=${JOURNEY_WAIT:-120}
JOURNEY_USER=${JOURNEY_USER:-quental-journey}
# The backgrounds of the title bars sway draws (its default colours).
TitleColours="285577 5f676a 222222"
WAYLAND_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

journey_log() { echo "journey: $*" >&2; }

skip() {
    echo "SKIPPED: $*"
    exit "$JOURNEY_SKIP"
}

# Where pictures go: straight to their places, or, for a journey run as the journey user on
# behalf of root, into a folder of that user's that root empties into the places afterwards.
shot_path() {
    if [ -n "${JOURNEY_OUTBOX:-}" ]; then
        echo "$JOURNEY_OUTBOX/failure.png"
    else
        echo "${JOURNEY_SHOT:-$PWD/journey_$(basename "$0" .sh).png}"
    fi
}
snapshot_dir() {
    if [ -n "${JOURNEY_OUTBOX:-}" ]; then
        echo "$JOURNEY_OUTBOX/snapshots"
    else
        echo "${JOURNEY_SNAPSHOTS:-}"
    fi
}

journey_user() { # script args...
    local script=$1 status=0 outbox shot
    shift
    [ "$(id -u)" -eq 0 ] || return 0
    for tool in sway swaymsg grim runuser python3; do
        command -v "$tool" >/dev/null 2>&1 ||
            skip "$tool is not installed (scripts/deps installs sway, grim, qt6-wayland, python3)"
    done
    # A journey started beside this one (ctest -j) may be adding the user at the same time.
    if ! id -u "$JOURNEY_USER" >/dev/null 2>&1 &&
        ! useradd --system --user-group --no-create-home --home-dir /nonexistent \
            --shell /usr/sbin/nologin "$JOURNEY_USER" 2>/dev/null &&
        ! wait_until id -u "$JOURNEY_USER"; then
        skip "no user $JOURNEY_USER to run the compositor as (sway does not run as root)"
    fi
    outbox=$(mktemp -d /tmp/wayland-journey-out.XXXXXX)
    chown "$JOURNEY_USER": "$outbox"
    runuser -u "$JOURNEY_USER" -- env -i PATH="$PATH" LANG=C.UTF-8 HOME=/nonexistent \
        JOURNEY_WAIT="$JOURNEY_WAIT" JOURNEY_OUTBOX="$outbox" \
        JOURNEY_SNAPSHOTS="${JOURNEY_SNAPSHOTS:-}" bash "$script" "$@" || status=$?
    if [ -n "${JOURNEY_SNAPSHOTS:-}" ] && [ -d "$outbox/snapshots" ]; then
        mkdir -p "$JOURNEY_SNAPSHOTS"
        cp "$outbox"/snapshots/*.png "$JOURNEY_SNAPSHOTS"/ 2>/dev/null || true
    fi
    shot=${JOURNEY_SHOT:-$PWD/journey_$(basename "$script" .sh).png}
    if [ -f "$outbox/failure.png" ] && cp "$outbox/failure.png" "$shot"; then
        journey_log "screenshot: $shot"
    fi
    rm -rf "$outbox"
    exit "$status"
}

journey_session_bus() { # script args...
    local script=$1 status=0 runtime
    shift
    [ -z "${JOURNEY_SESSION_BUS:-}" ] || return 0
    if ! command -v dbus-run-session >/dev/null 2>&1 ||
        ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' >/dev/null 2>&1 ||
        [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
        skip "dbus-run-session, python3-gi, gir1.2-atspi-2.0 or at-spi2-core is missing (scripts/deps installs them)"
    fi
    # The accessibility bus keeps its address under XDG_RUNTIME_DIR: a folder of this run's
    # own, so that two journeys at a time (ctest -j) never find each other's bus.
    runtime=$(mktemp -d /tmp/journey-runtime.XXXXXX)
    chmod 700 "$runtime"
    XDG_RUNTIME_DIR=$runtime JOURNEY_SESSION_BUS=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0 dbus-run-session -- bash "$script" "$@" || status=$?
    rm -rf "$runtime"
    exit "$status"
}

# The program's windows as sway_windows.py lists them, bottom to top.
program_windows() {
    [ -n "${PROGRAM_PID:-}" ] || return 1
    swaymsg -t get_tree 2>/dev/null | python3 "$WAYLAND_LIB_DIR/sway_windows.py" "$PROGRAM_PID"
}

# The line of the window titled TITLE (the topmost one of that title).
window_line() { # title
    program_windows | awk -F'\t' -v t="$1" '$1 == t' | tail -n1 | grep .
}

fail() {
    journey_log "FAILED: $*"
    if [ -n "${PROGRAM_PID:-}" ] && ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
        local status=0
        wait "$PROGRAM_PID" || status=$?
        journey_log "the program has ended, with status $status"
        PROGRAM_PID=
    fi
    journey_log "windows of the program, bottom to top: $(program_windows 2>/dev/null | tr '\t\n' ',|')"
    [ -e "${DATA:-/nonexistent}/qu_users.txt" ] &&
        journey_log "qu_users.txt: $(od -c "$DATA/qu_users.txt" | head -n 5)"
    [ -s "${JOURNEY_DIR:-/nonexistent}/program.log" ] &&
        journey_log "program output: $(tail -n 20 "$JOURNEY_DIR/program.log")"
    [ -s "${JOURNEY_DIR:-/nonexistent}/input.log" ] &&
        journey_log "input tool: $(tail -n 5 "$JOURNEY_DIR/input.log")"
    local shot
    shot=$(shot_path)
    if [ -n "$shot" ] && [ -n "${WAYLAND_DISPLAY:-}" ] && grim "$shot" 2>/dev/null; then
        [ -n "${JOURNEY_OUTBOX:-}" ] || journey_log "screenshot: $shot"
    fi
    exit 1
}

journey_cleanup() {
    local status=$?
    [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null || true
    [ -n "${INPUT_PID:-}" ] && kill "$INPUT_PID" 2>/dev/null || true
    [ -n "${SWAY_PID:-}" ] && kill "$SWAY_PID" 2>/dev/null || true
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

not() { ! "$@"; }

# 0 once the compositor takes clients and commands, 1 while it starts, 2 when it has ended.
compositor_up() {
    kill -0 "$SWAY_PID" 2>/dev/null || return 2
    local socket
    socket=$(compgen -G "$XDG_RUNTIME_DIR/wayland-*" | grep -v '\.lock$' | head -n1) || return 1
    [ -S "$socket" ] || return 1
    export WAYLAND_DISPLAY=${socket##*/}
    SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n1) || return 1
    export SWAYSOCK
    swaymsg -t get_version >/dev/null
}

journey_start() { # program [WxH]
    PROGRAM=$(realpath "$1")
    SIZE=${2:-1366x768}
    SCREEN_WIDTH=${SIZE%x*}
    SCREEN_HEIGHT=${SIZE#*x}
    for tool in sway swaymsg grim python3; do
        command -v "$tool" >/dev/null 2>&1 ||
            skip "$tool is not installed (scripts/deps installs sway, grim, qt6-wayland, python3)"
    done
    [ "$(id -u)" -ne 0 ] || skip "sway does not run as root: start the journey through journey_user"
    [ -x "$PROGRAM" ] || { echo "no program at $PROGRAM" >&2; exit 1; }
    JOURNEY_DIR=$(mktemp -d /tmp/wayland-journey.XXXXXX)
    trap journey_cleanup EXIT
    trap 'exit 1' INT TERM
    DATA=$JOURNEY_DIR/data
    mkdir -p "$DATA" "$JOURNEY_DIR/home" "$JOURNEY_DIR/run"
    chmod 700 "$JOURNEY_DIR/run"
    export HOME=$JOURNEY_DIR/home XDG_RUNTIME_DIR=$JOURNEY_DIR/run
    unset DISPLAY WAYLAND_DISPLAY SWAYSOCK

    # The compositor's screen and its rule for a window that asks to be activated with a token
    # the compositor gave it: it is given the keys when it stands on the screen shown, as
    # desktop compositors do with a token that comes from the learner's last key or click
    # (sway's own default only marks it urgent).
    cat >"$JOURNEY_DIR/sway.conf" <<EOF
output HEADLESS-1 resolution $SIZE position 0 0
focus_on_window_activation smart
xwayland disable
EOF
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$JOURNEY_DIR/sway.conf" >"$JOURNEY_DIR/sway.log" 2>&1 &
    SWAY_PID=$!
    local up=1 deadline=$((SECONDS + JOURNEY_WAIT))
    while [ "$SECONDS" -lt "$deadline" ]; do
        up=0
        compositor_up 2>/dev/null || up=$?
        [ "$up" -eq 1 ] || break
        sleep 0.05
    done
    if [ "$up" -ne 0 ]; then
        journey_log "sway's log: $(tail -n 20 "$JOURNEY_DIR/sway.log")"
        skip "the Wayland compositor (sway, headless) could not start here"
    fi
    journey_log "sway on $WAYLAND_DISPLAY ($SIZE), running as $(id -un)"

    # The keyboard and the mouse, there before the program so that it meets them at its start.
    # (coproc leaves its pid in INPUT_PID.)
    coproc INPUT {
        exec python3 "$WAYLAND_LIB_DIR/wayland_input.py" "$SCREEN_WIDTH" "$SCREEN_HEIGHT" \
            2>"$JOURNEY_DIR/input.log"
    }
    local reply=""
    read -t "$JOURNEY_WAIT" -r -u "${INPUT[0]}" reply || true
    [ "$reply" = ready ] || fail "the journey's keyboard and mouse did not start"
    # The pointer rests in the top left corner until the journey moves it.
    input_command "move 0 0"
}

start_program() {
    # No leak report at exit, which would change the exit status the journeys check.
    (cd "$DATA" && QT_QPA_PLATFORM=wayland ASAN_OPTIONS=detect_leaks=0 exec "$PROGRAM") \
        >"$JOURNEY_DIR/program.log" 2>&1 &
    PROGRAM_PID=$!
}

window_shown() { # title
    window_line "$1" >/dev/null
}

wait_for_window() { # title
    wait_until window_shown "$1" || fail "no window \"$1\""
}

window_place() { # title
    window_line "$1" | cut -f2
}

frame_place() { # title
    window_line "$1" | cut -f5
}

has_keys() { # title
    [ "$(window_line "$1" | cut -f3)" = focused ]
}

# The colour of one pixel of the screen, as "rrggbb".
pixel() { # x y
    grim -t ppm -g "$1,$2 1x1" - 2>/dev/null | tail -c 3 | od -An -tx1 | tr -d ' \n'
}

# True when the screen shows the window: the middle of its title bar has a title bar's colour.
drawn() { # title
    local x y w _ colour
    read -r x y w _ <<<"$(frame_place "$1")" || return 1
    colour=$(pixel $((x + w / 2)) $((y + 8)))
    [[ " $TitleColours " == *" $colour "* ]]
}

# The window has the keys and stands above every other window of the program, and the screen
# shows it there (sway's tree tells what the compositor has decided a frame or so before the
# screen shows it). The colour of its title bar is not judged: sway 1.7 redraws the title bars
# after an activation only with its next change of the screen.
in_front() { # title
    local top
    top=$(program_windows | tail -n1)
    [ "$(cut -f1 <<<"$top")" = "$1" ] && [ "$(cut -f3 <<<"$top")" = focused ] && drawn "$1"
}

fills_screen() { # title
    local x y w h
    read -r x y w h <<<"$(window_place "$1")" || return 1
    # The title bar the compositor draws stays above the window.
    [ "$x" -le 2 ] && [ "$w" -ge $((SCREEN_WIDTH - 4)) ] && [ "$h" -ge $((SCREEN_HEIGHT * 9 / 10)) ]
}

# One command to the keyboard and mouse; it returns once the compositor has taken it.
input_command() { # line
    local reply=""
    printf '%s\n' "$1" >&"${INPUT[1]}"
    read -t "$JOURNEY_WAIT" -r -u "${INPUT[0]}" reply || true
    [ "$reply" = ok ] || fail "the keyboard and mouse did not take \"$1\": ${reply:-no answer}"
}

keys() { input_command "key $*"; }

type_text() { input_command "type $1"; }

click_at() { # title x y
    local x y w h
    read -r x y w h <<<"$(window_place "$1")" || fail "no window \"$1\" to click"
    input_command "move $((x + $2)) $((y + $3))"
    input_command press
    input_command release
}

# A drag as a hand makes it: the button goes down, the mouse moves in steps, the button goes up.
drag() { # sx sy dx dy
    local step
    input_command "move $1 $2"
    input_command press
    for step in 1 2 3 4; do
        input_command "move $(($1 + ($3 - $1) * step / 4)) $(($2 + ($4 - $2) * step / 4))"
    done
    input_command release
}

wait_for_exit() {
    wait_until sh -c "! kill -0 $PROGRAM_PID" || return 1
    set +e
    wait "$PROGRAM_PID"
    PROGRAM_STATUS=$?
    set -e
    PROGRAM_PID=
}

snapshot() { # name
    local dir
    dir=$(snapshot_dir)
    if [ -n "${JOURNEY_SNAPSHOTS:-}" ] && [ -n "$dir" ]; then
        mkdir -p "$dir"
        grim "$dir/$1.png"
    fi
}
