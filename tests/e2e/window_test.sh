#!/bin/bash
# The main window: caption, size, centred, fixed size; closing it from the frame ends
# the program cleanly.
. "$(dirname "$0")/lib.sh"

# A screen whose centre is far from the position written in the form, so that a window
# left where it was designed cannot pass for a centred one.
screen_w=1600
screen_h=1200
e2e_start_x "${screen_w}x${screen_h}x24"

app_start "$E2E_TMP/stdout" "$E2E_BIN"
find_main_window
main=$MAIN
[ "$(xdotool getwindowname "$main")" = "zelvo Krovatel" ] || fail "caption is '$(xdotool getwindowname "$main")'"

window_geometry "$main" || fail "no geometry for the main window"
[ "${WIN_W}x${WIN_H}" = 412x214 ] || fail "main window is ${WIN_W}x${WIN_H}, not 412x214"

# Centred: the frame is placed at the centre, so the client area lies off it by at most
# the frame's border and title bar.
centre_x=$(((screen_w - 412) / 2))
centre_y=$(((screen_h - 214) / 2))
dx=$((WIN_X - centre_x))
dy=$((WIN_Y - centre_y))
{ [ "${dx#-}" -le 10 ] && [ "${dy#-}" -le 40 ]; } ||
    fail "main window at $WIN_X,$WIN_Y, not centred (frame expected near $centre_x,$centre_y)"

log "client area at $WIN_X,$WIN_Y; centre for the frame $centre_x,$centre_y"
import -window root "$E2E_ARTEFACTS/e2e-main-window.png" || fail "screenshot failed"

# Fixed size: the hints say so, and a resize request changes nothing.
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
grep -q 'minimum size: 412 by 214' <<<"$hints" || fail "minimum size is not 412x214: $hints"
grep -q 'maximum size: 412 by 214' <<<"$hints" || fail "maximum size is not 412x214: $hints"
xdotool windowsize "$main" 700 500
sleep 0.5
window_geometry "$main"
[ "${WIN_W}x${WIN_H}" = 412x214 ] || fail "the main window could be resized to ${WIN_W}x${WIN_H}"

# Nothing but the main window is shown at start.
pid=$MAIN_PID
shown=$(visible_windows_of "$pid")
[ "$shown" = "$main" ] || fail "more windows than the main one at start: $shown"

close_by_frame "$main" || fail "could not focus the main window to close it"
app_wait_exit 10 || fail "the program still runs 10 s after its window was closed"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS after closing the window"
[ ! -s "$E2E_TMP/stdout" ] || fail "unexpected standard output: $(od -c "$E2E_TMP/stdout" | head -3)"
log "main window ok, closed with status 0"
