#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a learner meets at every start, started several times over on one display: the main
# window comes first and maximized, and the users dialog, which stands for it (transient for
# the main window), comes after it, in front of it, active, with the keyboard in its name field.
# Usage: startup_order.sh PROGRAM [WxH]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/journey_lib.sh"
journey_start "$1" "${2:-1366x768}"
JOURNEY_SHOT=${JOURNEY_SHOT:-$PWD/journey_startup_order.png}
main_title=" QUENTAL: version 0"

cp "$here/../../course/quental.txt" "$DATA/quental.txt"
: >"$DATA/bivbx11.dll"

# The window ids of a root property that lists windows, one a line, in decimal.
listed_windows() { # property
    xprop -root "$1" | sed 's/.*# //; s/,/ /g' | tr ' ' '\n' | grep . | while read -r id; do
        printf '%d\n' "$id"
    done
}

for start in 1 2 3 4 5; do
    start_program
    users=$(wait_for_window "My Users")
    main=$(wait_for_window "$main_title")
    wait_until in_front "My Users" || fail "the users dialog is not active in front (start $start)"
    # The window manager lists its windows in the order it took them on.
    order=$(listed_windows _NET_CLIENT_LIST | grep -n -x -e "$main" -e "$users" | cut -d: -f2 | tr '\n' ' ')
    [ "$order" = "$main $users " ] || fail "the main window did not come first (start $start: $order)"
    stacked_above "$users" "$main" || fail "the users dialog is behind the main window (start $start)"
    xprop -id "$users" WM_TRANSIENT_FOR | grep -q -i "0x0*$(printf '%x' "$main")\$" ||
        fail "the users dialog does not stand for the main window (start $start)"
    wait_until maximized "$main" || fail "the main window is not maximized (start $start)"
    [ "$start" = 1 ] && snapshot startup_order
    # The name typed goes into the name field: Enter there writes the new learner down.
    xdotool key N e d Return
    wait_until sh -c "grep -q Ned '$DATA/qu_users.txt'" || fail "the name did not reach the name field (start $start)"
    kill "$PROGRAM_PID"
    wait_for_exit || fail "the program did not end (start $start)"
    rm -f "$DATA/qu_users.txt"
done
