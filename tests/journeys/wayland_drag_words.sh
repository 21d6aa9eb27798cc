#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under a Wayland compositor, a learner who works the word exercises with the mouse: the
# pointer goes down on a word, moves, and lets it go where the word belongs, through the
# compositor as a hand does it. The word order exercise (type 5): each item's words dragged into
# the nest in the order of the sentence, "check" clicked. The synonym exercise (type 8): each
# word and its partner dragged onto a row of their own, "check" clicked. Each is right at the
# first try, and its mark is in qu_users.txt. Where the controls stand in the exercise window
# is read through the accessibility bus; where the window stands, from the compositor.
# Usage: wayland_drag_words.sh PROGRAM [WxH]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wayland_lib.sh"
journey_user "$here/$(basename "$0")" "$@"
journey_session_bus "$here/$(basename "$0")" "$@"
journey_start "$1" "${2:-1366x768}"
main_title=" QUENTAL: version 0"

cp "$here/../data/journey_keys_course.txt" "$DATA/quental.txt"
: >"$DATA/bivbx11.dll"
start_program

focus_of_program() { /usr/bin/python3 "$here/atspi_focus.py" "$@" quental 2>/dev/null; }

# True when a control named NAME is shown in the exercise window; its place there
# "x y width height" is left in PLACE.
shown_in_exercise() { # name
    PLACE=$(focus_of_program --window-place-of "$1") && [ -n "$PLACE" ] && [ "$PLACE" != none ]
}

# The word panel of WORD, whether it begins the sentence with a capital or not; its place in
# PLACE.
word_shown() { # word
    shown_in_exercise "$1" || shown_in_exercise "${1^}"
}

# The learner takes WORD by its middle and lets it go with the pointer at X,Y of the exercise
# window: the word lands there by its top left corner.
drag_word() { # word x y
    local x y w h wx wy
    wait_until word_shown "$1" || fail "no word \"$1\" to drag"
    read -r x y w h <<<"$PLACE"
    read -r wx wy _ <<<"$(window_place "QUENTAL")"
    drag $((wx + x + w / 2)) $((wy + y + h / 2)) $((wx + $2)) $((wy + $3))
}

click_control() { # name
    local x y w h
    wait_until shown_in_exercise "$1" || fail "no control \"$1\" to click"
    read -r x y w h <<<"$PLACE"
    click_at "QUENTAL" $((x + w / 2)) $((y + h / 2))
}

users_file_has() { # text
    grep -q -- "$1" "$DATA/qu_users.txt" 2>/dev/null
}

# True when the word is shown outside the nest "x y width height": a word of an item still to
# be worked.
word_outside() { # word nest
    local x y nx ny nw nh
    word_shown "$1" || return 1
    read -r x y _ <<<"$PLACE"
    read -r nx ny nw nh <<<"$2"
    [ "$x" -lt "$nx" ] || [ "$x" -ge $((nx + nw)) ] || [ "$y" -lt "$ny" ] || [ "$y" -ge $((ny + nh)) ]
}

# From the chooser, the keys in the exercise box: Up STEPS times, Enter opens the exercise.
open_exercise() { # number steps
    local step
    for ((step = 0; step < $2; step++)); do
        keys Up
    done
    keys Return
    wait_for_window "QUENTAL"
    wait_until in_front "QUENTAL" || fail "the exercise window is not in front with the keys (exercise $1)"
    wait_until fills_screen "QUENTAL" || fail "the exercise window does not fill the screen (exercise $1)"
}

close_exercise() {
    keys Escape
    wait_until not window_shown "QUENTAL" || fail "Escape did not close the exercise window"
    wait_until in_front "$main_title" || fail "the main window is not in front with the keys"
}

wait_for_window "My Users"
wait_until in_front "My Users" || fail "the users dialog is not in front with the keys"
type_text "Dora"
keys Return Return
wait_until not window_shown "My Users" || fail "the users dialog did not close"
wait_until in_front "$main_title" || fail "the main window is not in front with the keys"

# True when the words of an item still to be worked lie outside the nest; the nest's place is
# left in NEST. (The nest moves down as the items are answered.)
item_ready() {
    shown_in_exercise nest || return 1
    NEST=$PLACE
    word_outside we "$NEST"
}

# Type 5: three items; the words of each dragged into the nest, a quarter of its width apart.
# Shift+Tab leads from CHOSEN to the exercise box.
keys shift+Tab
open_exercise 5 4
for item in 1 2 3; do
    wait_until item_ready || fail "no words of item $item outside the nest"
    read -r nest_x nest_y nest_w _ <<<"$NEST"
    step=$((nest_w / 4))
    slot=0
    for word in we like milk; do
        drag_word "$word" $((nest_x + 10 + slot * step)) $((nest_y + 5))
        slot=$((slot + 1))
    done
    [ "$item" = 1 ] && snapshot words_in_the_nest
    click_control check
done
wait_until users_file_has 'ex5#5#' || fail "the word order exercise has no mark 5: $(cat "$DATA/qu_users.txt")"
snapshot word_order_done
close_exercise

# Type 8: the pairs big-large and fast-quick, each pair dragged onto a row of its own below the
# words (rows are a 23rd of the window high), the word and its partner to the same spot.
open_exercise 8 3
read -r _ _ width height <<<"$(window_place "QUENTAL")"
row=$((height / 23))
for pair in "big large 12" "fast quick 15"; do
    read -r word partner band <<<"$pair"
    drag_word "$word" $((width / 4)) $((band * row + 3))
    drag_word "$partner" $((width / 4)) $((band * row + 3))
done
snapshot pairs
click_control check
wait_until users_file_has 'ex8#5#' || fail "the synonym exercise has no mark 5: $(cat "$DATA/qu_users.txt")"
close_exercise

# EXIT by keys: Tab leads from the exercise box to CHOSEN, then to EXIT.
keys Tab Tab Return
wait_for_exit || fail "the program still runs after EXIT"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"
echo "journey passed (Wayland): the word order and the synonym exercises worked by dragging the words, both right at the first try"
