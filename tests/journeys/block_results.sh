#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A new learner finishes the only block of a small course: after the last answer the riddle
# window "BLOCK RESULTS" is the active window in front, it stays so after BACK, EXIT then ends
# the program, and the users file holds the learner with the completed block.
# Usage: block_results.sh PROGRAM [WxH]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/journey_lib.sh"
journey_start "$1" "${2:-1366x768}"
JOURNEY_SHOT=${JOURNEY_SHOT:-$PWD/journey_block_results.png}
main_title=" QUENTAL: version 0"

cp "$here/../data/journey_course.txt" "$DATA/quental.txt"
: >"$DATA/bivbx11.dll"
start_program

# The users dialog: a new name over the whole field, Enter, then Enter for START EXERCISING.
wait_for_window "My Users" >/dev/null
wait_until in_front "My Users" || fail "the users dialog is not active in front"
xdotool key ctrl+a
xdotool type --delay 20 "Kate"
xdotool key Return
xdotool key Return
wait_until not window_shown "My Users" || fail "the users dialog did not close"

# The block has one exercise; its first mark starts the block line and the second, when the
# learner works the exercise again, completes the block. Enter in the chooser is CHOSEN.
main=$(wait_for_window "$main_title")
# The clicks below are placed by the main window's size as the window manager gives it.
wait_until maximized "$main" || fail "the main window is not maximized"
window_size "$main"
back_x=$((WIDTH * 13 / 16 + WIDTH / 16))
# The exercise window may lay out for the screen's height before the window manager takes its
# title bar off; 20 pixels down the button is inside it either way.
back_y=$((HEIGHT * 13 / 16 + 20))
for round in 1 2; do
    wait_until in_front "$main_title" || fail "the main window is not active in front (round $round)"
    xdotool key Return
    exercise=$(wait_for_window "QUENTAL")
    wait_until in_front "QUENTAL" || fail "the exercise window is not active in front (round $round)"
    # BACK is clicked in the window's place on the screen: the one it has once maximized.
    wait_until maximized "$exercise" || fail "the exercise window is not maximized (round $round)"
    for answer in is is; do
        xdotool type --delay 20 "$answer"
        xdotool key Return
    done
    [ "$round" = 2 ] && break
    wait_until grep -q 'BL1##ex1#5#' "$DATA/qu_users.txt" || fail "the first mark was not recorded"
    window_shown "BLOCK RESULTS" && fail "BLOCK RESULTS opened before the block was complete"
    click_at "$exercise" "$back_x" "$back_y"
    wait_until not window_shown "QUENTAL" || fail "BACK did not close the exercise window"
done

# The riddle: in front of the exercise window, as the active window.
results=$(wait_for_window "BLOCK RESULTS")
wait_until in_front "BLOCK RESULTS" || fail "BLOCK RESULTS is not active in front after the last answer"
stacked_above "$results" "$exercise" || fail "BLOCK RESULTS is behind the exercise window"
snapshot riddle

# BACK (bottom right of the exercise window, where EXIT is in the main window): the main window comes back, the riddle stays
# in front of it as the active window.
click_at "$exercise" "$back_x" "$back_y"
wait_until not window_shown "QUENTAL" || fail "BACK did not close the exercise window"
main=$(wait_for_window "$main_title")
wait_until in_front "BLOCK RESULTS" || fail "BLOCK RESULTS is not active in front after BACK"
stacked_above "$results" "$main" || fail "BLOCK RESULTS is behind the main window"
snapshot after_back

# EXIT (bottom right of the main window) ends the program with the results window open.
click_at "$main" "$back_x" "$back_y"
wait_for_exit || fail "the program still runs after EXIT"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"

expected=$(printf '**Kate*\r\nbl1##^5^\r\n')
actual=$(cat "$DATA/qu_users.txt")
[ "$actual" = "$expected" ] || fail "qu_users.txt holds: $(od -c "$DATA/qu_users.txt" | head)"
[ ! -e "$DATA/bytheway.txt" ] || fail "the temporary copy was left behind"
echo "journey passed: the riddle in front after the last answer and after BACK, EXIT ended the program"
