#!/bin/bash
# A press whose beep cannot be written to standard output shows the exception box and
# leaves the timer as it was; OK goes on, Cancel ends the program with status 0.
. "$(dirname "$0")/lib.sh"

e2e_start_x 1280x1024x24

# Panel 0 of the status bar, and the tabs with the remaining time, in client coordinates.
status_panel() { settled_digest "$1" 2 197 190 16; }
time_area() { settled_digest "$1" 0 0 412 96; }

# Presses Start/Stop of window $1 and waits for the exception box, into BOX.
press_expecting_box()
{
    click_in_window "$1" 197 172
    BOX=$(find_window '^Krovatel$' 10)
    [ -n "$BOX" ] || fail "no box captioned 'Krovatel' after a press with standard output $2"
    [ "$(xdotool getwindowname "$BOX")" = Krovatel ] || fail "box captioned '$(xdotool getwindowname "$BOX")'"
    wait_until 10 has_focus "$BOX" || fail "the box did not get the keyboard focus"
}

# Standard output on a full device; the clock runs fast so that a timer switched on
# would show within a second or two.
sped_up 200
app_start /dev/full "${SPED_UP[@]}" "$E2E_BIN"
find_main_window
main=$MAIN
pid=$MAIN_PID
before=$(status_panel "$main") || fail "cannot see the status bar"

press_expecting_box "$main" "on a full device"
import -window root "$E2E_ARTEFACTS/e2e-exception-box.png" || fail "screenshot failed"
xdotool key Return  # OK is the default button
wait_until 10 eval '! window_visible "$BOX" "$pid"' || fail "the box stayed open after OK"
app_alive || fail "the program ended after OK"
window_visible "$main" "$pid" || fail "the main window is not shown after OK"

after=$(status_panel "$main") || fail "cannot see the status bar"
[ "$after" = "$before" ] || fail "status bar panel 0 changed: the failed press switched the timer"
shown=$(time_area "$main") || fail "cannot see the remaining time"
sleep 2  # 400 seconds on the program's clock
later=$(time_area "$main") || fail "cannot see the remaining time"
[ "$later" = "$shown" ] || fail "the remaining time moves: the failed press switched the timer on"
app_alive || fail "the program ended"

# It still answers presses, each with the box; Cancel ends it.
press_expecting_box "$main" "on a full device, a second time"
xdotool key Escape
app_wait_exit 10 || fail "the program still runs 10 s after Cancel"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS after Cancel"

# Standard input and output closed. Each is held by /dev/null, read only, for the
# program's whole life: no file of its own (the display's connection, say) may take the
# number and get the bell.
held()
{
    [ "$(readlink "/proc/$MAIN_PID/fd/$1")" = /dev/null ] &&
        [ "$(awk '/^flags:/ {print $2 % 10}' "/proc/$MAIN_PID/fdinfo/$1")" = 0 ]
}
app_start - "$E2E_BIN"
find_main_window
main=$MAIN
for fd in 0 1; do
    held "$fd" || fail "descriptor $fd is $(readlink "/proc/$MAIN_PID/fd/$fd" || echo closed), not /dev/null read only"
done
press_expecting_box "$main" "closed"
held 1 || fail "after the press, descriptor 1 is $(readlink "/proc/$MAIN_PID/fd/1" || echo closed)"
xdotool key Escape
app_wait_exit 10 || fail "the program still runs 10 s after Cancel"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS after Cancel"
log "exception box on unwritable standard output: OK goes on, Cancel ends with 0"
