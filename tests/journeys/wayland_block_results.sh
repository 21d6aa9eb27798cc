#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under a Wayland compositor: a new learner finishes the only block of a small course. After
# the last answer the riddle window "BLOCK RESULTS" is in front with the keys, it stays so after
# BACK, EXIT then ends the program, and the users file holds the learner with the completed
# block.
# Usage: wayland_block_results.sh PROGRAM [WxH]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wayland_lib.sh"
journey_user "$here/$(basename "$0")" "$@"
journey_start "$1" "${2:-1366x768}"
main_title=" QUENTAL: version 0"

cp "$here/../data/journey_course.txt" "$DATA/quental.txt"
: >"$DATA/bivbx11.dll"
start_program

# The users dialog: a new name over the whole field, Enter, then Enter for START EXERCISING.
wait_for_window "My Users"
wait_for_window "$main_title"
wait_until in_front "My Users" || fail "the users dialog is not in front with the keys"
keys ctrl+a
type_text "Kate"
keys Return
keys Return
wait_until not window_shown "My Users" || fail "the users dialog did not close"

# The block has one exercise; its first mark starts the block line and the second, when the
# learner works the exercise again, completes the block. Enter in the chooser is CHOSEN.
wait_until fills_screen "$main_title" || fail "the main window does not fill the screen"
for round in 1 2; do
    wait_until in_front "$main_title" || fail "the main window is not in front with the keys (round $round)"
    keys Return
    wait_for_window "QUENTAL"
    wait_until in_front "QUENTAL" || fail "the exercise window is not in front with the keys (round $round)"
    wait_until fills_screen "QUENTAL" || fail "the exercise window does not fill the screen (round $round)"
    read -r _ _ width height <<<"$(window_place "QUENTAL")"
    # BACK, bottom right of the window. The window may lay out for the screen's height before
    # the compositor's title bar is taken off it; 10 pixels below the top it has then, the
    # button is under the mouse either way.
    back_x=$((width * 13 / 16 + width / 16))
    back_y=$((SCREEN_HEIGHT * 13 / 16 + 10))
    for answer in is is; do
        type_text "$answer"
        keys Return
    done
    [ "$round" = 2 ] && break
    wait_until grep -q 'BL1##ex1#5#' "$DATA/qu_users.txt" || fail "the first mark was not recorded"
    window_shown "BLOCK RESULTS" && fail "BLOCK RESULTS opened before the block was complete"
    click_at "QUENTAL" "$back_x" "$back_y"
    wait_until not window_shown "QUENTAL" || fail "BACK did not close the exercise window"
done

# The riddle: in front of the exercise window, with the keys.
wait_for_window "BLOCK RESULTS"
wait_until in_front "BLOCK RESULTS" || fail "BLOCK RESULTS is not in front with the keys after the last answer"
snapshot riddle

# BACK: the main window comes back, the riddle stays in front of it with the keys.
click_at "QUENTAL" "$back_x" "$back_y"
wait_until not window_shown "QUENTAL" || fail "BACK did not close the exercise window"
wait_for_window "$main_title"
wait_until drawn "$main_title" || fail "the main window is not on the screen after BACK"
# Sway gives the main window the keys as it maps it, which may be after the riddle was asked for:
# the riddle must have them back.
wait_until in_front "BLOCK RESULTS" || fail "BLOCK RESULTS is not in front with the keys after BACK"
snapshot after_back

# EXIT (bottom right of the main window) ends the program with the results window open.
click_at "$main_title" "$back_x" "$back_y"
wait_for_exit || fail "the program still runs after EXIT"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"

expected=$(printf '**Kate*\r\nbl1##^5^\r\n')
actual=$(cat "$DATA/qu_users.txt")
[ "$actual" = "$expected" ] || fail "qu_users.txt holds: $(od -c "$DATA/qu_users.txt" | head)"
[ ! -e "$DATA/bytheway.txt" ] || fail "the temporary copy was left behind"
echo "journey passed (Wayland): the riddle in front after the last answer and after BACK, EXIT ended the program"
