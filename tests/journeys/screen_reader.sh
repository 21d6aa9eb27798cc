#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A learner who listens: the screen reader Orca runs beside the program, on the program's own
# accessibility bus, with speech-dispatcher and its espeak-ng module behind it, and every
# gesture is an `xdotool key` press. A new learner comes in by the users dialog and works the
# three exercises of a one-block course: type 1 (one wrong answer first), type 5 (HINT once)
# and type 8 (HINT, the forced redo, then the pairs by keys), which completes the block twice.
# What the learner hears is read from Orca's debug file: its "SPEECH OUTPUT:" lines are what
# Orca presents in speech, and its "SPEECH DISPATCHER: Speaking" lines what it hands to the
# speech server (Say All's lines appear only there). The learner must hear the sentence to work
# on together with the answer box, the verdict "NO !", each grade, and the riddle's question
# and its answer.
# Where the keys are is read through the accessibility bus (atspi_focus.py), and each step
# waits for what it does, so that nothing waits for a time.
#
# What makes Orca usable here:
# - Orca writes its debug file through a buffered Python file and never flushes it: read while
#   Orca runs, the file stops at a buffer's end. Orca's own customization hook
#   (orca-customizations.py in its settings folder) switches the file to line buffering.
# - With no sound device, speech-dispatcher's default audio output (PulseAudio) fails to open,
#   and speech-dispatcher then never answers Orca's "speak", which waits for the answer on its
#   one event thread: Orca presents nothing more. speech-dispatcher is given the libao output
#   with libao's null driver, so that speech is synthesized and thrown away at once.
# - Orca starts only when no other Orca of the same user runs (it looks for one with pgrep):
#   it runs in a process namespace of its own, so that two journeys (ctest -j) each have one,
#   and the namespace ends with it, speech-dispatcher included.
# Exit code 77 (skipped) when Orca, speech-dispatcher or the accessibility bus is missing.
# Usage: screen_reader.sh PROGRAM [WxH]
here=$(cd "$(dirname "$0")" && pwd)

# The journey runs on a session bus of its own, where the program and Orca find the
# accessibility bus.
if [ -z "${JOURNEY_SESSION_BUS:-}" ]; then
    for tool in orca speech-dispatcher dbus-run-session unshare; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed (scripts/deps installs orca, speech-dispatcher, speech-dispatcher-espeak-ng, dbus)"
            exit 77
        fi
    done
    if [ ! -e /usr/lib/speech-dispatcher-modules/sd_espeak-ng ]; then
        echo "SKIPPED: speech-dispatcher-espeak-ng is missing (scripts/deps installs it)"
        exit 77
    fi
fi
# The bus's services get a home of their own: Orca turns the desktop's accessibility setting
# on through them, which would otherwise be written into the settings of whoever runs this.
source "$here/journey_lib.sh"
run_on_own_session_bus --home "$0" "$@"
journey_start "$1" "${2:-1366x768}"
size_name=${2:-1366x768}
JOURNEY_SHOT=${JOURNEY_SHOT:-$PWD/journey_screen_reader_$size_name.png}
main_title=" QUENTAL: version 0"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0

# ---- Orca

ORCA_HOME=$JOURNEY_DIR/orca-home
ORCA_PREFS=$ORCA_HOME/.local/share/orca
SPEECH=$JOURNEY_DIR/orca-debug.txt
mkdir -p "$ORCA_PREFS" "$ORCA_HOME/.config/speech-dispatcher"
cat >"$ORCA_PREFS/orca-customizations.py" <<'EOF'
# Each line of the debug file is written when Orca writes it, for the journey reads it as it grows.
import orca.debug

if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
# speech-dispatcher as installed, with an audio output that needs no sound device.
{
    cat /etc/speech-dispatcher/speechd.conf
    echo 'AudioOutputMethod "libao"'
} >"$ORCA_HOME/.config/speech-dispatcher/speechd.conf"
echo "default_driver=null" >"$ORCA_HOME/.libao"

# Orca in a process namespace of its own where the system allows one; otherwise as it is, which
# works while no other Orca runs.
isolated=(unshare --pid --fork --mount-proc --kill-child=SIGKILL)
if ! "${isolated[@]}" true >/dev/null 2>&1; then
    journey_log "note: no process namespace for Orca here; it runs beside any other Orca"
    isolated=()
fi

stop_orca() {
    if [ -n "${ORCA_PID:-}" ]; then
        # The namespace ends with its first process, which unshare takes along when it ends.
        kill -KILL "$ORCA_PID" 2>/dev/null
        wait "$ORCA_PID" 2>/dev/null || true
        # Without a namespace, the speech-dispatcher Orca started is ended by its own record.
        [ ${#isolated[@]} -gt 0 ] ||
            kill "$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null)" 2>/dev/null
    fi
    ORCA_PID=
    # Orca's whole debug file, kept where JOURNEY_ORCA_DEBUG says (for a look after a failure).
    [ -n "${JOURNEY_ORCA_DEBUG:-}" ] && cp "$SPEECH" "$JOURNEY_ORCA_DEBUG" 2>/dev/null
    return 0
}
# Orca first, then the library's cleanup, which takes the journey's status from $?.
screen_reader_cleanup() {
    local status=$?
    stop_orca
    set +e
    (exit "$status")
    journey_cleanup
}
trap screen_reader_cleanup EXIT

# Braille (no display here), the key echo (it would speak what xdotool types) and the sounds
# are off, so that what Orca says is what the program presents.
HOME=$ORCA_HOME "${isolated[@]}" \
    orca --user-prefs "$ORCA_PREFS" --debug-file "$SPEECH" --disable braille,key-echo,sound \
    >"$JOURNEY_DIR/orca.log" 2>&1 &
ORCA_PID=$!

# Lines of Orca's debug file already written when MARK was called: what is heard is looked for
# only after the mark.
SPEECH_MARK=0
mark_speech() { SPEECH_MARK=$(wc -l <"$SPEECH"); }
since_mark() { tail -n +$((SPEECH_MARK + 1)) "$SPEECH" 2>/dev/null; }

# Orca's records since the mark, one a line: a record begins with its time, and a text of
# several lines goes on in lines indented by 18 spaces, which are joined to it with a space.
records() {
    since_mark | awk '
        /^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]* - / { if (rec != "") print rec; rec = $0; next }
        /^                  / && rec != "" { rec = rec " " substr($0, 19); next }
        { if (rec != "") print rec; rec = "" }
        END { if (rec != "") print rec }'
}

# What Orca presented in speech since the mark, one utterance a line: its "SPEECH OUTPUT:" lines.
spoken() {
    records | sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\? \?[[{].*\$/\1/p"
}

# What Orca sent to the speech server since the mark, without the markup around the words. Say
# All sends its lines here only.
sent() {
    records | sed -n "s/^.* - SPEECH DISPATCHER: Speaking '<speak>\(.*\)<\/speak>'.*\$/\1/p" |
        sed 's/<[^>]*>//g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g'
}

# True when the learner has heard TEXT (a fixed string) since the mark.
heard() { # text
    spoken | grep -qF -- "$1" || sent | grep -qF -- "$1"
}

# True when Orca has spoken, since the mark, TEXT and WITH within one presentation: in one
# utterance, or in two following each other.
heard_with() { # text with
    spoken | awk -v a="$1" -v b="$2" '
        { both = prev " " $0
          if ((index($0, a) && index($0, b)) || (index(both, a) && index(both, b))) found = 1
          prev = $0 }
        END { exit !found }'
}

orca_alive() { kill -0 "$ORCA_PID" 2>/dev/null; }

wait_until heard "Screen reader on." ||
    fail "Orca did not start: $(tail -n 5 "$JOURNEY_DIR/orca.log") $(tail -n 3 "$SPEECH" 2>/dev/null)"
journey_log "Orca runs and speaks"

# ---- What the learner must hear: each missing one is reported, and the journey goes on.

MISSED=()
HEARD=()
expect_heard() { # what check args...
    local what=$1
    shift
    if wait_until "$@"; then
        HEARD+=("$what")
        journey_log "heard: $what"
    else
        orca_alive || fail "Orca ended: $(tail -n 5 "$JOURNEY_DIR/orca.log")"
        MISSED+=("$what")
        journey_log "NOT HEARD: $what"
    fi
}

# ---- The program, and what holds the keys, as the accessibility bus tells it

cp "$here/../data/screen_reader_course.txt" "$DATA/quental.txt"
: >"$DATA/bivbx11.dll"
mark_speech
start_mark=$SPEECH_MARK
start_program

expect_focus() { # pattern what
    wait_until focus_is "$1" || fail "$2: the keys are on \"$FOCUS\", expected \"$1\""
    journey_log "keys on $FOCUS ($2)"
}

open_next() { # what [first]
    [ "${2:-}" = first ] || xdotool key Up
    mark_speech
    xdotool key Return
    wait_for_window "QUENTAL" >/dev/null
    wait_until in_front "QUENTAL" || fail "the exercise window is not active in front ($1)"
}

# Types TEXT into the box with the keys, over what it holds, and gives it with Enter.
# Types TEXT over the answer box's text and presses Enter. Each key typed is an event or two
# for Orca: before Enter, Orca has taken in the last letter, so that what the answer brings
# comes to a screen reader that has caught up, as it has with a learner's own pace (Orca drops
# events of a long queue).
answer() { # text
    local from
    from=$(wc -l <"$SPEECH")
    xdotool key ctrl+a
    xdotool type --delay 15 "$1"
    wait_until focused_text_is "$1" || fail "the box holds \"$(focus_of_program --text)\", not \"$1\""
    wait_until orca_took_typing "$from" "$1" || journey_log "Orca did not take in \"$1\""
    xdotool key Return
}

# True when Orca has taken from its queue the insertion of TEXT's last letter into the answer
# box, since line FROM of its debug output.
orca_took_typing() { # from text
    tail -n +$(($1 + 1)) "$SPEECH" |
        grep -qF "Dequeued object:text-changed:insert [text | answer] ($((${#2} - 1)),1,"
}

close_exercise() { # what
    xdotool key Escape
    wait_until not window_shown "QUENTAL" || fail "Escape did not close the exercise window ($1)"
    wait_until in_front "$main_title" || fail "the main window is not active in front after $1"
    expect_focus "spin button|exercise" "back in the chooser after $1"
}

place() { # word
    key_letters "$1"
    xdotool key space Return
}

# ---- The users dialog. What Orca says of it is noted at the end, not required: the dialog
# comes up as the program starts, and Qt's accessibility bridge joins the bus on its own time,
# so the dialog may be shown and active before Orca can hear of it. Whether Orca names the
# field ("your name text") depends besides on the order in which the field's caret and its
# focus reach Orca: when the caret comes first and the field has the keys by the time Orca
# looks, Orca takes the field as the focus without presenting it.

wait_for_window "My Users" >/dev/null
wait_until in_front "My Users" || fail "the users dialog is not active in front"
expect_focus "text|your name" "the users dialog"
xdotool key K i m Return
xdotool key Return
wait_until not window_shown "My Users" || fail "the users dialog did not close"
wait_until in_front "$main_title" || fail "the main window is not active in front"
expect_focus "push button|CHOSEN" "the chooser"
expect_heard "the chooser's CHOSEN" heard "CHOSEN push button"

mark_speech
xdotool key shift+Tab
expect_focus "spin button|exercise" "the exercise box"
expect_heard "the exercise box" heard "exercise 1 spin button"

# ---- Type 1: the sentence is heard with the answer box, a wrong answer as "NO !", the grade.

prompt_shown() { focus_of_program --text-of prompt; }
# True when the prompt box shows another of the course's sentences than $prompt.
prompt_moved_on() {
    local shown
    shown=$(prompt_shown)
    [[ "$shown" != "$prompt" && "$shown" == "I walk home on "*"." ]]
}
open_next "type 1" first
expect_focus "text|answer" "type 1"
prompt=
wait_until prompt_moved_on || fail "type 1: the prompt box shows \"$(prompt_shown)\""
prompt=$(prompt_shown)
expect_heard "type 1 opened: the sentence \"$prompt\" with the answer box" \
    heard_with "$prompt" "answer text"
# Tab leaves the box and Shift+Tab comes back: the box is presented again, with its sentence.
mark_speech
xdotool key Tab
expect_focus "push button|BACK" "type 1: Tab from the answer"
expect_heard "type 1: BACK after Tab" heard "BACK push button"
mark_speech
xdotool key shift+Tab
expect_focus "text|answer" "type 1: Shift+Tab"
expect_heard "type 1, back in the box: the sentence with the answer box" \
    heard_with "$prompt" "answer text"

mark_speech
answer "I walks home."
expect_heard "type 1: the verdict \"NO !\"" heard "NO !"
# Each item's answer is the past tense of its own sentence, which the prompt box shows. The
# next item's sentence is heard while the keys stay in the answer box.
for item in 1 2 3; do
    mark_speech
    answer "${prompt/walk/walked}"
    [ "$item" = 3 ] && break
    wait_until prompt_moved_on || fail "type 1: no item after \"$prompt\""
    prompt=$(prompt_shown)
    expect_heard "type 1, item $((item + 1)): the sentence \"$prompt\"" heard "$prompt"
done
expect_focus "push button|BACK" "type 1: the result"
wait_until users_file_has "ex1#5#" || fail "type 1: no mark 5 in qu_users.txt"
expect_heard "type 1: the grade \"VERY WELL\"" heard "VERY WELL"
close_exercise "type 1"

# ---- Type 5: HINT puts the first item's words in order (one item counted), the others by keys.

type5_words="@([Ww]e|like|milk)"
open_next "type 5"
expect_focus "push button|$type5_words" "type 5"
xdotool key alt+h
expect_focus "push button|*, in the nest*" "type 5 after HINT"
xdotool key alt+c
for round in 2 3; do
    expect_focus "push button|$type5_words" "type 5, item $round"
    [ "$round" = 3 ] && mark_speech
    for word in we like milk; do
        place "$word"
    done
    xdotool key alt+c
done
expect_focus "push button|BACK" "type 5: the result"
wait_until users_file_has "ex2#3#" || fail "type 5: no mark 3 in qu_users.txt"
expect_heard "type 5: the grade \"I KNOW, YOU CAN DO BETTER...\"" heard "I KNOW, YOU CAN DO BETTER"
close_exercise "type 5"

# ---- Type 8: HINT, then check: "DIY!", a forced redo, and the block complete with a poor mark:
# the riddle without its answer. The redo by keys completes the block again with a good mark:
# the riddle with its answer.

# The riddle window holds the keys and Orca has presented it. What it says is heard at once
# where the program announces it; otherwise the learner reads it as any window's text: Ctrl+Home
# to its top, then Orca's Say All (the keypad's plus).
hear_riddle() { # answer what
    wait_until in_front "BLOCK RESULTS" || fail "$2: the riddle window is not in front and active"
    expect_heard "$2: the riddle window by its title" heard "BLOCK RESULTS"
    if ! { heard "You see it about in field" && heard "$1"; }; then
        xdotool key ctrl+Home KP_Add
    fi
    expect_heard "$2: the riddle's question" heard "You see it about in field"
    expect_heard "$2: the riddle's answer line \"$1\"" heard "$1"
    xdotool key Escape
    wait_until not window_shown "BLOCK RESULTS" || fail "$2: Escape did not close the riddle window"
    wait_until in_front "QUENTAL" || fail "$2: the exercise window did not get the keys back"
}

type8_words="@([Bb]ig|[Ll]arge|[Ff]ast|[Qq]uick)"
open_next "type 8"
expect_focus "push button|$type8_words" "type 8"
xdotool key alt+h
expect_focus "push button|*in pair row*" "type 8 after HINT"
mark_speech
xdotool key alt+c
wait_until users_file_has 'BL1##ex1#5#ex2#3#ex3#1#' || fail "type 8: no mark 1 in qu_users.txt"
# The riddle window takes the keys as the grade appears: the grade is heard by the time the
# learner is back at the exercise, on the redo button. Say All reads a line without its closing
# mark: the answer line is looked for by its words.
hear_riddle "NO ANSWER" "first riddle"
expect_focus "push button|YOU MUST REDO THIS EXERCISE" "type 8: after the first riddle"
expect_heard "type 8: the grade \"DIY! (do it yourself!)\"" heard "DIY! (do it yourself!)"
xdotool key Return
expect_focus "push button|$type8_words" "type 8 redone"
for word in big large fast quick; do
    place "$word"
done
mark_speech
xdotool key alt+c
wait_until users_file_has 'bl1##^4^' || fail "type 8: the block has no mark 4: $(cat "$DATA/qu_users.txt")"
hear_riddle "SILLY ANSWER: RAIN" "second riddle"
expect_focus "push button|BACK" "type 8: after the second riddle"
expect_heard "type 8 redone: the grade \"VERY WELL\"" heard "VERY WELL"
xdotool key Return
wait_until not window_shown "QUENTAL" || fail "Enter on BACK did not close the exercise window"
wait_until in_front "$main_title" || fail "the main window is not active in front after the block"
expect_focus "spin button|exercise" "back in the chooser"

# EXIT by keys: Tab to CHOSEN, Tab to EXIT, Enter.
xdotool key Tab
expect_focus "push button|CHOSEN" "Tab from the exercise box"
xdotool key Tab
expect_focus "push button|EXIT" "Tab from CHOSEN"
xdotool key Return
wait_for_exit || fail "the program still runs after EXIT"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"

SPEECH_MARK=$start_mark
for said in "My Users dialog" "your name text" "For a new user: type in your name"; do
    if heard "$said"; then
        echo "note: the users dialog: Orca said \"$said\""
    else
        echo "note: the users dialog: Orca did not say \"$said\""
    fi
done
for what in "${HEARD[@]}"; do
    echo "heard: $what"
done
for what in "${MISSED[@]}"; do
    echo "NOT HEARD: $what"
done
if [ ${#MISSED[@]} -gt 0 ]; then
    journey_log "FAILED: ${#MISSED[@]} of $((${#HEARD[@]} + ${#MISSED[@]})) things the learner must hear were not heard"
    exit 1
fi
echo "journey passed: Orca presented the block by keys, ${#HEARD[@]} things heard"
