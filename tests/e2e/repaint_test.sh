#!/bin/bash
# A new remaining time reaches the X server inside the drawing requests, with no memory
# shared with the server: a shared image costs a round trip to the server each time.
. "$(dirname "$0")/lib.sh"

e2e_start_x 1280x1024x24
extensions=$(xdpyinfo -queryExtensions) || fail "xdpyinfo cannot read the X server"
grep -q MIT-SHM <<<"$extensions" || fail "this X server shares no memory: nothing to tell apart"

# Memory that the process maps and the X server created or reads, one mapping a line.
shared_with_server() { grep -E 'memfd:|SYSV|/dev/shm/' "/proc/$1/maps"; }

# At the real pace (libfaketime would map memory of its own): the second tick, two
# seconds after Start, shows a new time.
app_start "$E2E_TMP/stdout" "$E2E_BIN"
find_main_window
main=$MAIN
before=$(settled_digest "$main" 0 0 412 96) || fail "cannot see the remaining time"
click_in_window "$main" 197 172
wait_until 10 eval '[ "$(region_digest "$main" 0 0 412 96)" != "$before" ]' ||
    fail "the remaining time does not move after Start"
shared=$(shared_with_server "$MAIN_PID")
[ -z "$shared" ] || fail "the window is drawn through memory shared with the X server: $shared"
log "the remaining time was redrawn, and nothing is shared with the X server"
