#!/bin/bash
# Start/Stop beeps on standard output at each press and switches the countdown on and
# off: the status bar says so and the remaining time moves only while it is on.
. "$(dirname "$0")/lib.sh"

e2e_start_x 1280x1024x24

# Panel 0 of the status bar, and the tabs with the remaining time, in client coordinates.
status_panel() { settled_digest "$1" 2 197 190 16; }
time_area() { settled_digest "$1" 0 0 412 96; }
beeps_are() { [ "$(od -An -tx1 -v "$E2E_TMP/stdout" | tr -d ' \n')" = "$1" ]; }
panel_is_not() { [ "$(status_panel "$main")" != "$1" ]; }

# Whether the remaining time changes within 2 s (40 s on the program's clock).
time_moves()
{
    local first later
    first=$(region_digest "$main" 0 0 412 96) || fail "cannot see the remaining time"
    sleep 2
    later=$(region_digest "$main" 0 0 412 96) || fail "cannot see the remaining time"
    [ "$first" != "$later" ]
}

# A clock 20 times faster: quick changes of the remaining time, yet no end of the work
# period (1500 s) within the test however slow the machine.
sped_up 20
app_start "$E2E_TMP/stdout" "${SPED_UP[@]}" "$E2E_BIN"
find_main_window
main=$MAIN
inactive=$(status_panel "$main") || fail "cannot see the status bar"
! time_moves || fail "the remaining time moves before any press"
beeps_are "" || fail "standard output is not empty before any press"

click_in_window "$main" 197 172
wait_until 5 beeps_are 07 || fail "no single BEL on standard output after the first press"
wait_until 5 panel_is_not "$inactive" || fail "status bar panel 0 unchanged after Start"
active=$(status_panel "$main")
time_moves || fail "the remaining time does not move after Start"

click_in_window "$main" 197 172
wait_until 5 beeps_are 0707 || fail "no second BEL after the second press"
wait_until 5 eval '[ "$(status_panel "$main")" = "$inactive" ]' ||
    fail "status bar panel 0 does not show the timer off again after Stop"
settled_digest "$main" 0 0 412 96 >/dev/null  # the last tick may still be drawn
! time_moves || fail "the remaining time still moves after Stop"

click_in_window "$main" 197 172
wait_until 5 beeps_are 070707 || fail "no third BEL after the third press"
wait_until 5 eval '[ "$(status_panel "$main")" = "$active" ]' ||
    fail "status bar panel 0 does not show the timer on again"
time_moves || fail "the remaining time does not move after Start again"

# Return held down on the focused button (the clicks gave it the focus) presses it once,
# however long the window system repeats the key.
xdotool keydown Return
sleep 1.5
xdotool keyup Return
wait_until 5 beeps_are 07070707 || fail "no fourth BEL after Return was held"
wait_until 5 eval '[ "$(status_panel "$main")" = "$inactive" ]' ||
    fail "status bar panel 0 does not show the timer off after Return was held"
sleep 0.5
beeps_are 07070707 || fail "holding Return pressed Start/Stop more than once"

close_by_frame "$main" || fail "could not focus the main window"
app_wait_exit 10 || fail "the program still runs after its window was closed (main window $(window_visible "$main" "$(xdotool getwindowpid "$main")" && echo shown || echo hidden))"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
beeps_are 07070707 || fail "standard output got more than the four BELs"
log "three presses and a held Return: four BELs, timer on, off, on, off"
