#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A learner hears the sentence: after a right answer the say control ("say the sentence") comes
# up beside HINT, Alt+S reads the model answer with a real speech engine, the speechd plugin of
# Qt's speech module over speech-dispatcher and espeak-ng, and the control reads as checked
# while the engine speaks and unchecked once it is ready again, as the accessibility bus (AT-SPI)
# tells a screen reader. speech-dispatcher is the one the program starts itself; it plays into
# libao's null output, so no sound device is needed. The journey is skipped (77) where no
# speechd engine with a voice starts: "quental --voices" says which one the program would take.
# Usage: hear_the_sentence.sh PROGRAM [WxH]
here=$(cd "$(dirname "$0")" && pwd)

# The journey runs on a session bus of its own, where the program finds the accessibility bus;
# the speech service's socket lies in the same runtime folder of its own.
source "$here/journey_lib.sh"
run_on_own_session_bus "$0" "$@"
journey_start "$1" "${2:-1366x768}"
size_name=${2:-1366x768}
JOURNEY_SHOT=${JOURNEY_SHOT:-$PWD/journey_hear_the_sentence_$size_name.png}
main_title=" QUENTAL: version 0"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0

# ---- The speech service as the program starts it, with a null audio output

# speech-dispatcher reads the learner's own settings ($XDG_CONFIG_HOME) before the system's;
# libao's driver is named in ~/.libao. Both lie in this journey's own folders.
export HOME=$JOURNEY_DIR/home XDG_CONFIG_HOME=$JOURNEY_DIR/config
libao_output=$(ls /usr/lib/*/speech-dispatcher/spd_libao.so 2>/dev/null | head -n1 || true)
if ! command -v speech-dispatcher >/dev/null 2>&1 || [ ! -f /etc/speech-dispatcher/speechd.conf ] ||
    [ -z "$libao_output" ]; then
    echo "SKIPPED: speech-dispatcher with its libao output is not installed (scripts/deps installs speech-dispatcher, speech-dispatcher-audio-plugins and speech-dispatcher-espeak-ng)"
    exit 77
fi
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
{
    cat /etc/speech-dispatcher/speechd.conf
    echo 'AudioOutputMethod "libao"'
    # Every message the service is given goes into its log, where the journey reads it.
    echo 'LogLevel 5'
} >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
echo "default_driver=null" >"$HOME/.libao"
speech_log=$XDG_RUNTIME_DIR/speech-dispatcher/log/speech-dispatcher.log

# Ends the speech service the program started (it outlives the program for a while).
stop_speech_service() {
    local pid
    [ -n "${WATCHER_PID:-}" ] && kill "$WATCHER_PID" 2>/dev/null
    pid=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
        JOURNEY_WAIT=10 wait_until sh -c "! kill -0 $pid" || kill -KILL "$pid" 2>/dev/null
    fi
    return 0
}
# The journey's own cleanup runs after it, with the journey's exit status.
trap 'journey_status=$?; set +e; stop_speech_service; (exit $journey_status); journey_cleanup' EXIT

cat >"$DATA/quental.txt" <<'COURSE'
BLOCK*1* NUMBER*1* type#2# (1)
1*Put the sentence into the past tense.
I walk home.-->*I walked home.*
I see Ann.-->*I saw Ann.*
COURSE
: >"$DATA/bivbx11.dll"

# The voice the program will take, as the learner asks for it.
voices=$(cd "$DATA" && ASAN_OPTIONS=$JOURNEY_ASAN_OPTIONS "$PROGRAM" --voices \
    2>"$JOURNEY_DIR/voices.err") || true
chosen=$(grep '^\* ' <<<"$voices" || true)
if [[ "$chosen" != "* speechd "* ]]; then
    echo "SKIPPED: no speechd engine with a voice starts here (qt6-speech-speechd-plugin, speech-dispatcher-espeak-ng; the flite engine alone needs a sound device): ${chosen:-$(head -c 300 "$JOURNEY_DIR/voices.err")}"
    exit 77
fi
journey_log "voice: $chosen"
# The service that listed the voices is not the program's: it goes, so that the program starts
# one of its own.
stop_speech_service

start_program

focus_of_program() { /usr/bin/python3 "$here/atspi_focus.py" "$@" quental 2>/dev/null; }
focused_text_is() { [ "$(focus_of_program --text)" = "$1" ]; }
control_shown() { # name
    PLACE=$(focus_of_program --place-of "$1") && [ "$PLACE" != none ]
}
file_has_lines() { # file lines...
    local file=$1
    shift
    [ "$(cat "$file" 2>/dev/null)" = "$(printf '%s\n' "$@")" ]
}

# ---- A new learner opens the exercise and answers its first item right.

wait_for_window "My Users" >/dev/null
wait_until in_front "My Users" || fail "the users dialog is not active in front"
xdotool key K i m Return
xdotool key Return
wait_until not window_shown "My Users" || fail "the users dialog did not close"
wait_until in_front "$main_title" || fail "the main window is not active in front"
xdotool key Return
wait_for_window "QUENTAL" >/dev/null
wait_until in_front "QUENTAL" || fail "the exercise window is not active in front"
wait_until sh -c "[ \"\$(/usr/bin/python3 '$here/atspi_focus.py' quental 2>/dev/null)\" = 'text|answer' ]" ||
    fail "the answer box does not have the keys"
xdotool type --delay 15 "I walked home."
wait_until focused_text_is "I walked home." || fail "the box holds \"$(focus_of_program --text)\""
xdotool key Return

# The say control comes up once the engine has started (the service is started on first use).
wait_until control_shown "say the sentence" || fail "no say control after the right answer"
journey_log "say control at $PLACE"
snapshot "say_control_$size_name"

# ---- Alt+S: the engine speaks, then is ready, as a screen reader hears the control.

/usr/bin/python3 "$here/atspi_checked.py" "say the sentence" quental >"$JOURNEY_DIR/checked.txt" \
    2>"$JOURNEY_DIR/checked.err" &
WATCHER_PID=$!
wait_until grep -qx watching "$JOURNEY_DIR/checked.txt" || fail "the AT-SPI watcher did not start"
xdotool key alt+s
wait_until file_has_lines "$JOURNEY_DIR/checked.txt" watching checked unchecked ||
    fail "the say control was not checked, then unchecked: $(tr '\n' ' ' <"$JOURNEY_DIR/checked.txt")"
journey_log "the engine spoke, then was ready"
# The service was given the sentence answered right, as the learner sees it.
grep -qF "|I walked home." "$speech_log" 2>/dev/null ||
    fail "the speech service was not given \"I walked home.\": $(tail -n 5 "$speech_log" 2>/dev/null)"
# The keys stayed in the answer box: the next item is answered at once.
xdotool type --delay 15 "I saw Ann."
wait_until focused_text_is "I saw Ann." || fail "the box holds \"$(focus_of_program --text)\" after Alt+S"
xdotool key Return
wait_until sh -c "grep -q 'ex1#' '$DATA/qu_users.txt'" || fail "no mark in qu_users.txt"

# Pressed again after the last item, it speaks again.
xdotool key alt+s
wait_until file_has_lines "$JOURNEY_DIR/checked.txt" watching checked unchecked checked unchecked ||
    fail "the second Alt+S: $(tr '\n' ' ' <"$JOURNEY_DIR/checked.txt")"
grep -qF "|I saw Ann." "$speech_log" 2>/dev/null || fail "the speech service was not given \"I saw Ann.\""
xdotool key Escape
wait_until not window_shown "QUENTAL" || fail "Escape did not close the exercise window"
journey_log "passed"
