#!/usr/bin/env bash
# A learner who works with the keyboard alone: every gesture is an `xdotool key` press. A new
# learner comes in by the users dialog, opens the word-order exercise from the chooser by
# Enter, puts its words in order and checks them; back in the chooser, chooses the synonym
# exercise in the exercise box by Shift+Tab and Up, opens it by Enter and pairs its words.
# Each mark must be in qu_users.txt.
# Usage: keyboard_words.sh PROGRAM [WxH]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/journey_lib.sh"
journey_start "$1" "${2:-1366x768}"
JOURNEY_SHOT=${JOURNEY_SHOT:-$PWD/journey_keyboard_words.png}
main_title=" QUENTAL: version 0"

cp "$here/../data/journey_keys_course.txt" "$DATA/quental.txt"
: >"$DATA/bivbx11.dll"
start_program

# Presses the keys of the letters of Word one after the other.
key_letters() { # word
    local word=$1 letters=() i
    for ((i = 0; i < ${#word}; i++)); do
        letters+=("${word:i:1}")
    done
    xdotool key "${letters[@]}"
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

users_file_is() { # expected (printf format)
    [ "$(cat "$DATA/qu_users.txt" 2>/dev/null)" = "$(printf '%b' "$1")" ]
}

# Enter in the chooser opens the chosen exercise in the exercise window.
open_chosen() { # what
    xdotool key Return
    wait_for_window "QUENTAL" >/dev/null
    wait_until 20 active_and_settled "QUENTAL" || fail "the exercise window is not active ($1)"
    wait_until 20 geometry_settled "QUENTAL" || fail "the exercise window keeps changing its size ($1)"
}

# Finds a word by its letters, picks it up and puts it down where the marker starts.
place() { # word
    key_letters "$1"
    xdotool key space
    [ "$1" = "${snapshot_word:-}" ] && snapshot "held_${1}_$size_name"
    xdotool key Return
}

# Waits for the mark in the users file, then leaves the exercise window by Escape.
finish() { # what expected-users-file
    wait_until 10 users_file_is "$2" || fail "after $1 qu_users.txt holds: $(od -c "$DATA/qu_users.txt" | head)"
    xdotool key Escape
    wait_until 10 not window_shown "QUENTAL" || fail "Escape did not close the exercise window ($1)"
    wait_until 20 active_and_settled "$main_title" || fail "the main window is not active after $1"
}
size_name=${2:-1366x768}

# The users dialog, active in front of the main window; the prompt stands selected in the
# name field, which has the keyboard, so the name types over it.
users=$(wait_for_window "My Users")
main=$(wait_for_window "$main_title")
wait_until 20 active_and_settled "My Users" || fail "the users dialog is not active"
stacked_above "$users" "$main" || fail "the users dialog is behind the main window"
xdotool key K i m Return
xdotool key Return
wait_until 20 not window_shown "My Users" || fail "the users dialog did not close"
wait_for_window "$main_title" >/dev/null
wait_until 20 active_and_settled "$main_title" || fail "the main window is not active"

# Exercise 1, word order: CHOSEN holds the keyboard, so Enter opens it. The four words go
# into the nest's upper row in order; Tab goes from the last word to "check", Enter presses it.
open_chosen "word order"
snapshot_word=cold
for word in we like cold milk; do
    place "$word"
done
snapshot "word_order_placed_$size_name"
xdotool key Tab Return
finish "word order" '**Kim*\r\nBL1##ex1#5#\r'
journey_log "word order worked by keys"

# Exercise 2, synonyms: Shift+Tab from CHOSEN reaches the exercise box (the block box of a
# one-block course is disabled and skipped), Up chooses exercise 2, Enter opens it. Each word
# goes to a free pair row, its partner beside it; from quick, the last word of the reading
# order but one, Tab passes fast and reaches "check".
xdotool key shift+Tab Up
snapshot "chooser_exercise_2_$size_name"
open_chosen "synonyms"
snapshot_word=large
for word in big large fast quick; do
    place "$word"
done
xdotool key Tab Tab Return
finish "synonyms" '**Kim*\r\nBL1##ex1#5#ex2#5#\r'
journey_log "synonyms worked by keys"

# EXIT by keys: the exercise box has kept the focus; Tab leads to CHOSEN, then to EXIT, and
# Enter on EXIT ends the program.
xdotool key Tab Tab Return
wait_for_exit 5 || fail "the program still runs after EXIT"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"
echo "journey passed: a word-order and a synonym exercise chosen and finished with keys only"
