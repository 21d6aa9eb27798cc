#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A learner who works with the keyboard alone: every gesture is an `xdotool key` press, and
# what holds the keys is read through the accessibility bus (AT-SPI) as a screen reader reads
# it. A new learner comes in by the users dialog and works the eight exercises of a one-block
# course, one of each type, opening each from the chooser by keys and pressing HINT once in
# each by Alt+H. Every control the keys stop on must have a name. The synonym exercise, hinted,
# must be redone: the riddle of the completed block comes up, stays clear of the redo button,
# and Escape gives the keys back to it; after the redo the second riddle comes forward as well,
# below the first, which the window kept when Escape closed it. Every mark must be in
# qu_users.txt. Then a returning learner of a three-block course: the previous marks show beside
# the chooser while the keys stay there, and change in place as the block box is stepped; they
# go at the completed third block, and come back with the first block's marks alone, in their
# place, the keys still in the block box.
# Usage: keyboard_all_types.sh PROGRAM [WxH]
here=$(cd "$(dirname "$0")" && pwd)

# The journey runs on a session bus of its own, where the program finds the accessibility bus.
source "$here/journey_lib.sh"
run_on_own_session_bus "$0" "$@"
journey_start "$1" "${2:-1366x768}"
size_name=${2:-1366x768}
JOURNEY_SHOT=${JOURNEY_SHOT:-$PWD/journey_keyboard_all_types_$size_name.png}
main_title=" QUENTAL: version 0"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0

cp "$here/../data/journey_keys_course.txt" "$DATA/quental.txt"
: >"$DATA/bivbx11.dll"
start_program

# ---- What holds the keys, as the accessibility bus tells it

STOPS=0
# Waits until the keys are on the control PATTERN names; that stop must have a name.
expect_focus() { # pattern what
    wait_until focus_is "$1" || fail "$2: the keys are on \"$FOCUS\", expected \"$1\""
    [ -n "${FOCUS#*|}" ] || fail "$2: the control with the keys has no name ($FOCUS)"
    STOPS=$((STOPS + 1))
    journey_log "keys on $FOCUS ($2)"
}

# True when a control named NAME is on screen, whether or not it has the keys; its place
# "x y width height" is left in PLACE.
control_shown() { # name
    PLACE=$(focus_of_program --place-of "$1") && [ "$PLACE" != none ]
}

# ---- The learner's gestures

# In the chooser the exercise box holds the keys; Up steps to the next exercise (unless FIRST),
# Enter opens it. The window opens maximized; the places read later (the riddle's and the
# buttons') are those of the window's final place.
open_next() { # what [first]
    local id
    [ "${2:-}" = first ] || xdotool key Up
    xdotool key Return
    id=$(wait_for_window "QUENTAL")
    wait_until in_front "QUENTAL" || fail "the exercise window is not active in front ($1)"
    wait_until maximized "$id" || fail "the exercise window is not maximized ($1)"
}

# Types an answer into the box that has the keys, over what it holds, and gives it with Enter.
answer() { # text
    xdotool key ctrl+a
    xdotool type --delay 15 "$1"
    wait_until focused_text_is "$1" || fail "the box holds \"$(focus_of_program --text)\", not \"$1\""
    xdotool key Return
}

# Alt+H presses HINT; the box with the keys then shows the model answer, which Enter gives.
hint_and_answer() { # model-answer
    xdotool key alt+h
    wait_until focused_text_is "$1" || fail "HINT did not show \"$1\" ($(focus_of_program --text))"
    xdotool key Return
}

# The result shown, the keys are on BACK (or the redo button) and the mark is stored.
expect_result() { # what exercise-number
    expect_focus "push button|BACK" "$1: the result"
    wait_until users_file_has "ex$2#" || fail "no mark of exercise $2 in qu_users.txt"
    snapshot "result_$2_$size_name"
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
    RIDDLE=$(frame_place "$(window_id "BLOCK RESULTS")") || return 1
    ! overlap "$RIDDLE" "$1"
}

# The riddle window in front and active; it covers not the button the keys go back to, and
# Escape closes it and gives the keys back to that button. A window manager may first put the
# riddle where it likes, and the program then moves it to its own place: the place is judged
# once the riddle stands clear of the button, and the button with the keys after Escape must
# be outside that place.
riddle_then_escape() { # button-name what
    local place
    wait_until in_front "BLOCK RESULTS" || fail "$2: the riddle window is not in front and active"
    wait_until control_shown "$1" || fail "$2: no button \"$1\" under the riddle window"
    wait_until riddle_clear_of "$PLACE" ||
        fail "$2: the riddle window (with its frame at $RIDDLE) covers \"$1\" at $PLACE"
    snapshot "riddle_${2// /_}_$size_name"
    # The riddle is read as the text of the control with the keys.
    wait_until focus_is "*|block results text" || fail "$2: the keys are on \"$FOCUS\" in the riddle window"
    RIDDLE_TEXT=$(focus_of_program --text)
    [ -n "$RIDDLE_TEXT" ] || fail "$2: the riddle window has no text to read"
    xdotool key Escape
    wait_until not window_shown "BLOCK RESULTS" || fail "$2: Escape did not close the riddle window"
    wait_until in_front "QUENTAL" || fail "$2: the exercise window did not get the keys back"
    expect_focus "push button|$1" "$2: after Escape"
    place=$(focus_of_program --place)
    if overlap "$RIDDLE" "$place"; then
        fail "$2: the riddle window (with its frame at $RIDDLE) covered \"$1\" at $place"
    fi
}

# ---- The users dialog: the name field has the keys and a name.

wait_for_window "My Users" >/dev/null
wait_for_window "$main_title" >/dev/null
wait_until in_front "My Users" || fail "the users dialog is not active in front"
expect_focus "text|your name" "the users dialog"
xdotool key K i m Return
xdotool key Return
wait_until not window_shown "My Users" || fail "the users dialog did not close"
wait_until in_front "$main_title" || fail "the main window is not active in front"
expect_focus "push button|CHOSEN" "the chooser"

# Exercise 1, type 1: Shift+Tab leads to the exercise box; Enter there opens the exercise
# (the block box of a one-block course is disabled and skipped).
xdotool key shift+Tab
expect_focus "spin button|exercise" "the exercise box"
snapshot "chooser_$size_name"
open_next "type 1" first
expect_focus "text|answer" "type 1"
# Tab goes from the answer to BACK (HINT and the scroll area are no stops), Shift+Tab back.
xdotool key Tab
expect_focus "push button|BACK" "type 1: Tab from the answer"
xdotool key shift+Tab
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
xdotool key alt+h
wait_until focused_text_is "Tom does not swim." || fail "type 4: HINT did not fill the answer"
xdotool key Return
for round in 2 3; do
    expect_focus "text|answer" "type 4, item $round"
    xdotool key ctrl+a
    xdotool type --delay 15 "Tom does not swim."
    xdotool key Tab
    expect_focus "text|answer 2" "type 4, item $round: Tab"
    xdotool key ctrl+a
    xdotool type --delay 15 "Does Tom swim?"
    xdotool key Return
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
xdotool key alt+h
expect_focus "push button|*, in the nest*" "type 5 after HINT"
xdotool key alt+c
for round in 2 3; do
    expect_focus "push button|$type5_words" "type 5, item $round"
    for word in we like milk; do
        place "$word"
    done
    xdotool key alt+c
done
expect_result "type 5" 5
close_exercise "type 5"

# Type 6: Tab leads out of the memo to "check", Ctrl+Enter checks a section.
open_next "type 6"
expect_focus "text|answer" "type 6"
xdotool key Tab
expect_focus "push button|check" "type 6: Tab from the memo"
xdotool key shift+Tab
expect_focus "text|answer" "type 6: Shift+Tab"
answer_memo() { # text
    xdotool key ctrl+a
    xdotool type --delay 15 "$1"
    wait_until focused_text_is "$1" || fail "type 6: the memo holds \"$(focus_of_program --text)\""
    xdotool key ctrl+Return
}
# The sections come in shuffled order; each is rewritten into the same sentence.
memo_shows_a_section() { [[ "$(focus_of_program --text)" == "I walk home ("*")." ]]; }
answer_memo "I walked home."
wait_until memo_shows_a_section || fail "type 6: no second section"
answer_memo "I walked home."
wait_until memo_shows_a_section || fail "type 6: no third section"
xdotool key alt+h
wait_until focused_text_is "I walked home." || fail "type 6: HINT did not fill the memo"
xdotool key ctrl+Return
expect_result "type 6" 6
close_exercise "type 6"

# Type 7: Tab goes over the phrase list, read-only and named for what it is, and on.
open_next "type 7"
expect_focus "text|answer" "type 7"
xdotool key Tab
expect_focus "text|phrase list" "type 7: Tab from the answer"
list_before=$(focus_of_program --text)
xdotool key Tab
expect_focus "push button|BACK" "type 7: Tab from the phrase list"
xdotool key shift+Tab
expect_focus "text|phrase list" "type 7: Shift+Tab"
[ "$(focus_of_program --text)" = "$list_before" ] || fail "type 7: Tab wrote into the phrase list"
xdotool key shift+Tab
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
xdotool key alt+h
expect_focus "push button|*in pair row*" "type 8 after HINT"
snapshot "synonyms_hinted_$size_name"
xdotool key alt+c
riddle_then_escape "YOU MUST REDO THIS EXERCISE" "first riddle"
snapshot "redo_$size_name"
xdotool key Return
expect_focus "push button|$type8_words" "type 8 redone"
for word in big large fast quick; do
    place "$word"
done
first_riddle=$RIDDLE_TEXT
xdotool key alt+c
riddle_then_escape "BACK" "second riddle"
[[ "$RIDDLE_TEXT" == "$first_riddle"$'\n'* ]] ||
    fail "the second riddle does not come below the first: \"$RIDDLE_TEXT\""
xdotool key Return
wait_until not window_shown "QUENTAL" || fail "Enter on BACK did not close the exercise window"
wait_until in_front "$main_title" || fail "the main window is not active in front after the block"
expect_focus "spin button|exercise" "back in the chooser"
# Every exercise of the block has its mark: the block's line now holds the block mark.
users_file_has 'bl1##^[1-5]^' || fail "the block has no mark: $(cat "$DATA/qu_users.txt")"

# EXIT by keys: Tab leads to CHOSEN, then to EXIT, and Enter on EXIT ends the program.
xdotool key Tab
expect_focus "push button|CHOSEN" "Tab from the exercise box"
xdotool key Tab
expect_focus "push button|EXIT" "Tab from CHOSEN"
xdotool key Return
wait_for_exit || fail "the program still runs after EXIT"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"

# ---- A returning learner with marks in the first two blocks of a course and the third
# completed: the chooser keeps the keys.
printf 'BLOCK*%s* NUMBER*1* type#1# (1)\r\n%s*Title\r\nI walk.-->*I walked.*\r\n' 1 1 2 2 3 3 \
    >"$DATA/quental.txt"
printf '**Ann*\r\nBL1##ex1#4#\r\nBL2##ex1#3#\r\nbl3##^5^\r\n' >"$DATA/qu_users.txt"
start_program
wait_for_window "My Users" >/dev/null
wait_until in_front "My Users" || fail "the users dialog is not active in front (returning)"
expect_focus "text|your name" "the users dialog (returning)"
key_letters Ann
xdotool key Return Return
wait_until not window_shown "My Users" || fail "the users dialog did not close (returning)"
wait_for_window "BLOCK RESULTS" >/dev/null
report_reads() { [ "$(focus_of_program --text-of "block results text")" = "$1" ]; }
wait_until report_reads $'YOUR PREVIOUS MARKS (Block 1)\nexercise 1: 4' ||
    fail "the report of block 1 reads \"$(focus_of_program --text-of "block results text")\""
wait_until has_keys "$main_title" || fail "the marks report took the keys from the chooser"
expect_focus "push button|CHOSEN" "the chooser beside the marks report"
# Each block has one exercise: the exercise box is disabled and passed over.
xdotool key shift+Tab
expect_focus "spin button|block" "the block box"
xdotool key Up
wait_until report_reads $'YOUR PREVIOUS MARKS (Block 2)\nexercise 1: 3' ||
    fail "the report of block 2 reads \"$(focus_of_program --text-of "block results text")\""
has_keys "$main_title" || fail "stepping the block gave the keys to the marks report"
expect_focus "spin button|block" "the block box after Up"
report_place=$(client_place "$(window_id "BLOCK RESULTS")")
# The completed block has no report: the window goes. Home brings it back with block 1's
# report alone (no line of block 2's), where it stood, and the keys stay in the box.
xdotool key End
wait_until not window_shown "BLOCK RESULTS" || fail "the report stayed at the completed block 3"
expect_focus "spin button|block" "the block box after End"
xdotool key Home
wait_until window_shown "BLOCK RESULTS" || fail "Home did not bring the report back"
wait_until report_reads $'YOUR PREVIOUS MARKS (Block 1)\nexercise 1: 4' ||
    fail "the report brought back reads \"$(focus_of_program --text-of "block results text")\""
has_keys "$main_title" || fail "the report brought back took the keys"
expect_focus "spin button|block" "the block box after Home"
[ "$(client_place "$(window_id "BLOCK RESULTS")")" = "$report_place" ] ||
    fail "the report came back at $(client_place "$(window_id "BLOCK RESULTS")"), not $report_place"
xdotool key Tab Tab
expect_focus "push button|EXIT" "EXIT (returning)"
xdotool key Return
wait_for_exit || fail "the program still runs after EXIT (returning)"
echo "journey passed: eight exercise types worked by keys alone, HINT by Alt+H in each, two riddles kept, the chooser kept the keys beside the marks report, $STOPS named stops"
