#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under a Wayland compositor, a learner who works with the keyboard alone: every gesture is a
# key pressed on the journey's keyboard, and what holds the keys is read through the
# accessibility bus (AT-SPI) as a screen reader reads it, which window has them from the
# compositor. A new learner comes in by the users dialog and works the eight exercises of a
# one-block course, one of each type, opening each from the chooser by keys and pressing HINT
# once in each by Alt+H. Every control the keys stop on must have a name. The synonym exercise,
# hinted, must be redone: the riddle of the completed block comes up, stays clear of the redo
# button, and Escape gives the keys back to it; after the redo the second riddle comes forward
# as well, below the first, which the window kept when Escape closed it. Every mark must be in
# qu_users.txt. Then a returning learner of a two-block course: the previous marks show beside
# the chooser while the keys stay there, and change in place as the block box is stepped.
# Usage: wayland_keyboard_all_types.sh PROGRAM [WxH]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wayland_lib.sh"
journey_user "$here/$(basename "$0")" "$@"

journey_session_bus "$here/$(basename "$0")" "$@"
journey_start "$1" "${2:-1366x768}"
size_name=${2:-1366x768}
main_title=" QUENTAL: version 0"

cp "$here/../data/journey_keys_course.txt" "$DATA/quental.txt"
: >"$DATA/bivbx11.dll"
start_program

# ---- What holds the keys, as the accessibility bus tells it

focus_of_program() { /usr/bin/python3 "$here/atspi_focus.py" "$@" quental 2>/dev/null; }

# True when the control with the keys reads as PATTERN ("role|name", a shell pattern, where
# @(a|b) matches a or b); its reading is left in FOCUS.
focus_is() { # pattern
    FOCUS=$(focus_of_program)
    [[ "$FOCUS" == $1 ]]
}

STOPS=0
# Waits until the keys are on the control PATTERN names; that stop must have a name.
expect_focus() { # pattern what
    wait_until focus_is "$1" || fail "$2: the keys are on \"$FOCUS\", expected \"$1\""
    [ -n "${FOCUS#*|}" ] || fail "$2: the control with the keys has no name ($FOCUS)"
    STOPS=$((STOPS + 1))
    journey_log "keys on $FOCUS ($2)"
}

focused_text_is() { [ "$(focus_of_program --text)" = "$1" ]; }

# ---- The learner's gestures

key_letters() { # word
    type_text "$1"
}

users_file_has() { # text
    grep -q -- "$1" "$DATA/qu_users.txt" 2>/dev/null
}

# In the chooser the exercise box holds the keys; Up steps to the next exercise (unless FIRST),
# Enter opens it. The window opens maximized; the places read later (the riddle's and the
# buttons') are those of the window's final place.
open_next() { # what [first]
    [ "${2:-}" = first ] || keys Up
    keys Return
    wait_for_window "QUENTAL"
    wait_until in_front "QUENTAL" || fail "the exercise window is not in front with the keys ($1)"
    wait_until fills_screen "QUENTAL" || fail "the exercise window does not fill the screen ($1)"
}

# Types an answer into the box that has the keys, over what it holds, and gives it with Enter.
answer() { # text
    keys ctrl+a
    type_text "$1"
    wait_until focused_text_is "$1" || fail "the box holds \"$(focus_of_program --text)\", not \"$1\""
    keys Return
}

# Alt+H presses HINT; the box with the keys then shows the model answer, which Enter gives.
hint_and_answer() { # model-answer
    keys alt+h
    wait_until focused_text_is "$1" || fail "HINT did not show \"$1\" ($(focus_of_program --text))"
    keys Return
}

# The result shown, the keys are on BACK (or the redo button) and the mark is stored.
expect_result() { # what exercise-number
    expect_focus "push button|BACK" "$1: the result"
    wait_until users_file_has "ex$2#" || fail "no mark of exercise $2 in qu_users.txt"
    snapshot "result_$2_$size_name"
}

close_exercise() { # what
    keys Escape
    wait_until not window_shown "QUENTAL" || fail "Escape did not close the exercise window ($1)"
    wait_until in_front "$main_title" || fail "the main window is not in front with the keys after $1"
    expect_focus "spin button|exercise" "back in the chooser after $1"
}

place() { # word
    type_text "$1"
    keys space Return
}

# True when the rectangles "x y w h" overlap.
overlap() { # a b
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah <<<"$1"
    read -r bx by bw bh <<<"$2"
    [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] &&
        [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}

# True when the riddle window, its frame (title bar) included, stands clear of the place
# "x y w h"; its own place is left in RIDDLE.
riddle_clear_of() { # place
    RIDDLE=$(frame_place "BLOCK RESULTS") && [ -n "$RIDDLE" ] || return 1
    ! overlap "$RIDDLE" "$1"
}

# The place on the screen of a place "x y w h" in the exercise window: the program knows
# where its controls stand in their window, the compositor where the window stands.
on_screen() { # place
    local x y w h wx wy
    read -r x y w h <<<"$1"
    read -r wx wy _ <<<"$(window_place "QUENTAL")"
    echo "$((wx + x)) $((wy + y)) $w $h"
}

# True when the control named NAME is on screen in the exercise window; its place on the
# screen is left in PLACE.
button_shown() { # name
    local place
    place=$(focus_of_program --window-place-of "$1") && [ -n "$place" ] && [ "$place" != none ] ||
        return 1
    PLACE=$(on_screen "$place")
}

# The riddle window in front with the keys; it covers not the button the keys go back to, and
# Escape closes it and gives the keys back to that button. The compositor places the riddle
# (centred on the exercise window, which it stands for); the program sizes it to stand clear
# of the button there.
riddle_then_escape() { # button-name what
    local place
    wait_until in_front "BLOCK RESULTS" || fail "$2: the riddle window is not in front with the keys"
    wait_until button_shown "$1" || fail "$2: no button \"$1\" under the riddle window"
    wait_until riddle_clear_of "$PLACE" ||
        fail "$2: the riddle window (with its frame at $RIDDLE) covers \"$1\" at $PLACE"
    snapshot "riddle_${2// /_}_$size_name"
    # The riddle is read as the text of the control with the keys.
    wait_until focus_is "*|block results text" || fail "$2: the keys are on \"$FOCUS\" in the riddle window"
    RIDDLE_TEXT=$(focus_of_program --text)
    [ -n "$RIDDLE_TEXT" ] || fail "$2: the riddle window has no text to read"
    keys Escape
    wait_until not window_shown "BLOCK RESULTS" || fail "$2: Escape did not close the riddle window"
    wait_until in_front "QUENTAL" || fail "$2: the exercise window did not get the keys back"
    expect_focus "push button|$1" "$2: after Escape"
    place=$(on_screen "$(focus_of_program --window-place)")
    if overlap "$RIDDLE" "$place"; then
        fail "$2: the riddle window (with its frame at $RIDDLE) covered \"$1\" at $place"
    fi
}

# ---- The users dialog: the name field has the keys and a name.

wait_for_window "My Users"
wait_for_window "$main_title"
wait_until in_front "My Users" || fail "the users dialog is not in front with the keys"
expect_focus "text|your name" "the users dialog"
keys K i m Return
keys Return
wait_until not window_shown "My Users" || fail "the users dialog did not close"
wait_until in_front "$main_title" || fail "the main window is not in front with the keys"
expect_focus "push button|CHOSEN" "the chooser"

# Exercise 1, type 1: Shift+Tab leads to the exercise box; Enter there opens the exercise
# (the block box of a one-block course is disabled and skipped).
keys shift+Tab
expect_focus "spin button|exercise" "the exercise box"
snapshot "chooser_$size_name"
open_next "type 1" first
expect_focus "text|answer" "type 1"
# Tab goes from the answer to BACK (HINT and the scroll area are no stops), Shift+Tab back.
keys Tab
expect_focus "push button|BACK" "type 1: Tab from the answer"
keys shift+Tab
expect_focus "text|answer" "type 1: Shift+Tab"
hint_and_answer "I walked home."
answer "I walked home."
answer "I walked home."
expect_result "type 1" 1
close_exercise "type 1"

open_next "type 2"
expect_focus "text|answer" "type 2"
hint_and_answer "How old is Ann?"
answer "How old is Ann?"
answer "How old is Ann?"
expect_result "type 2" 2
close_exercise "type 2"

open_next "type 3"
expect_focus "text|answer" "type 3"
hint_and_answer "He goes home."
answer "He goes home."
answer "He goes home."
expect_result "type 3" 3
close_exercise "type 3"

# Type 4: Tab goes from the answer to the second field.
open_next "type 4"
expect_focus "text|answer" "type 4"
keys alt+h
wait_until focused_text_is "Tom does not swim." || fail "type 4: HINT did not fill the answer"
keys Return
for round in 2 3; do
    expect_focus "text|answer" "type 4, item $round"
    keys ctrl+a
    type_text "Tom does not swim."
    keys Tab
    expect_focus "text|answer 2" "type 4, item $round: Tab"
    keys ctrl+a
    type_text "Does Tom swim?"
    keys Return
done
expect_result "type 4" 4
close_exercise "type 4"

# Type 5: the first word has the keys; Alt+H puts the words in order, Alt+C checks. A button's
# Alt+letter presses it a moment after the key (Qt shows the press first), so each step waits
# for what its press does: HINT puts the word with the keys into the nest, and the check brings
# the next item, whose words lie outside the nest.
type5_words="@([Ww]e|like|milk)"
open_next "type 5"
expect_focus "push button|$type5_words" "type 5"
keys alt+h
expect_focus "push button|*, in the nest*" "type 5 after HINT"
keys alt+c
for round in 2 3; do
    expect_focus "push button|$type5_words" "type 5, item $round"
    for word in we like milk; do
        place "$word"
    done
    keys alt+c
done
expect_result "type 5" 5
close_exercise "type 5"

# Type 6: Tab leads out of the memo to "check", Ctrl+Enter checks a section.
open_next "type 6"
expect_focus "text|answer" "type 6"
keys Tab
expect_focus "push button|check" "type 6: Tab from the memo"
keys shift+Tab
expect_focus "text|answer" "type 6: Shift+Tab"
answer_memo() { # text
    keys ctrl+a
    type_text "$1"
    wait_until focused_text_is "$1" || fail "type 6: the memo holds \"$(focus_of_program --text)\""
    keys ctrl+Return
}
# The sections come in shuffled order; each is rewritten into the same sentence.
memo_shows_a_section() { [[ "$(focus_of_program --text)" == "I walk home ("*")." ]]; }
answer_memo "I walked home."
wait_until memo_shows_a_section || fail "type 6: no second section"
answer_memo "I walked home."
wait_until memo_shows_a_section || fail "type 6: no third section"
keys alt+h
wait_until focused_text_is "I walked home." || fail "type 6: HINT did not fill the memo"
keys ctrl+Return
expect_result "type 6" 6
close_exercise "type 6"

# Type 7: Tab goes over the phrase list, read-only and named for what it is, and on.
open_next "type 7"
expect_focus "text|answer" "type 7"
keys Tab
expect_focus "text|phrase list" "type 7: Tab from the answer"
list_before=$(focus_of_program --text)
keys Tab
expect_focus "push button|BACK" "type 7: Tab from the phrase list"
keys shift+Tab
expect_focus "text|phrase list" "type 7: Shift+Tab"
[ "$(focus_of_program --text)" = "$list_before" ] || fail "type 7: Tab wrote into the phrase list"
keys shift+Tab
expect_focus "text|answer" "type 7: back in the answer"
hint_and_answer "She is at home."
answer "She is at home."
answer "She is at home."
expect_result "type 7" 7
close_exercise "type 7"

# Type 8: Alt+H pairs the words, which are read with their pair rows; the check after a hint
# forces a redo, and the completed block's riddle comes up.
type8_words="@([Bb]ig|[Ll]arge|[Ff]ast|[Qq]uick)"
open_next "type 8"
expect_focus "push button|$type8_words" "type 8"
keys alt+h
expect_focus "push button|*in pair row*" "type 8 after HINT"
snapshot "synonyms_hinted_$size_name"
keys alt+c
riddle_then_escape "YOU MUST REDO THIS EXERCISE" "first riddle"
snapshot "redo_$size_name"
keys Return
expect_focus "push button|$type8_words" "type 8 redone"
for word in big large fast quick; do
    place "$word"
done
first_riddle=$RIDDLE_TEXT
keys alt+c
riddle_then_escape "BACK" "second riddle"
[[ "$RIDDLE_TEXT" == "$first_riddle"$'\n'* ]] ||
    fail "the second riddle does not come below the first: \"$RIDDLE_TEXT\""
keys Return
wait_until not window_shown "QUENTAL" || fail "Enter on BACK did not close the exercise window"
wait_until in_front "$main_title" || fail "the main window is not in front with the keys after the block"
expect_focus "spin button|exercise" "back in the chooser"
# Every exercise of the block has its mark: the block's line now holds the block mark.
users_file_has 'bl1##^[1-5]^' || fail "the block has no mark: $(cat "$DATA/qu_users.txt")"

# EXIT by keys: Tab leads to CHOSEN, then to EXIT, and Enter on EXIT ends the program.
keys Tab
expect_focus "push button|CHOSEN" "Tab from the exercise box"
keys Tab
expect_focus "push button|EXIT" "Tab from CHOSEN"
keys Return
wait_for_exit || fail "the program still runs after EXIT"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"

# ---- A returning learner with marks in both blocks of a course: the chooser keeps the keys.
printf 'BLOCK*%s* NUMBER*1* type#1# (1)\r\n%s*Title\r\nI walk.-->*I walked.*\r\n' 1 1 2 2 \
    >"$DATA/quental.txt"
printf '**Ann*\r\nBL1##ex1#4#\r\nBL2##ex1#3#\r\n' >"$DATA/qu_users.txt"
start_program
wait_for_window "My Users"
wait_until in_front "My Users" || fail "the users dialog is not in front with the keys (returning)"
expect_focus "text|your name" "the users dialog (returning)"
key_letters Ann
keys Return Return
wait_until not window_shown "My Users" || fail "the users dialog did not close (returning)"
wait_for_window "BLOCK RESULTS"
report_reads() { [ "$(focus_of_program --text-of "block results text")" = "$1" ]; }
wait_until report_reads $'YOUR PREVIOUS MARKS (Block 1)\nexercise 1: 4' ||
    fail "the report of block 1 reads \"$(focus_of_program --text-of "block results text")\""
wait_until has_keys "$main_title" || fail "the marks report took the keys from the chooser"
expect_focus "push button|CHOSEN" "the chooser beside the marks report"
# Each block has one exercise: the exercise box is disabled and passed over.
keys shift+Tab
expect_focus "spin button|block" "the block box"
keys Up
wait_until report_reads $'YOUR PREVIOUS MARKS (Block 2)\nexercise 1: 3' ||
    fail "the report of block 2 reads \"$(focus_of_program --text-of "block results text")\""
has_keys "$main_title" || fail "stepping the block gave the keys to the marks report"
expect_focus "spin button|block" "the block box after Up"
keys Home
wait_until report_reads $'YOUR PREVIOUS MARKS (Block 1)\nexercise 1: 4' || fail "Home did not go to block 1"
expect_focus "spin button|block" "the block box after Home"
keys Tab Tab
expect_focus "push button|EXIT" "EXIT (returning)"
keys Return
wait_for_exit || fail "the program still runs after EXIT (returning)"
echo "journey passed (Wayland): eight exercise types worked by keys alone, HINT by Alt+H in each, two riddles kept, the chooser kept the keys beside the marks report, $STOPS named stops"
