#!/bin/bash
# The gong's player is the program's business only until it starts: it never lingers
# as the program's zombie, and it plays on after the program has been closed.
. "$(dirname "$0")/lib.sh"

e2e_start_x 1280x1024x24

# A player that plays for three real seconds (the program's sped-up clock is not its).
mkdir -p "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/paplay" <<PLAYER
#!/bin/bash
echo \$\$ >"$E2E_TMP/player.pid"
env -u LD_PRELOAD sleep 3
echo done >"$E2E_TMP/player.done"
PLAYER
chmod +x "$E2E_TMP/bin/paplay"

PATH=$E2E_TMP/bin:$PATH app_start "$E2E_TMP/stdout" faketime -f '+0 x200' "$E2E_BIN"
find_main_window
main=$MAIN
pid=$MAIN_PID

click_in_window "$main" 197 172
next_alert "$pid" "$main" 90 || fail "no alert at the end of the work period"
[ "$ALERT_NAME" = Pomodoro ] || fail "first alert was '$ALERT_NAME'"
wait_until 10 test -s "$E2E_TMP/player.pid" || fail "no player was started"
player=$(cat "$E2E_TMP/player.pid")
running "$player" || fail "the player is not running"
[ "$(ps -o ppid= -p "$player" | tr -d ' ')" != "$pid" ] || fail "the player is the program's own child"
zombies=$(ps -o stat= --ppid "$pid" | grep -c '^Z')
[ "$zombies" -eq 0 ] || fail "$zombies zombie children of the program"

answer_alert Return "$pid"
next_alert "$pid" "$main" 10 || fail "no short-break alert"
answer_alert Return "$pid"
close_by_frame "$main" || fail "could not close the main window"
app_wait_exit 10 || fail "the program did not end"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

running "$player" || [ -e "$E2E_TMP/player.done" ] || fail "the player was stopped with the program"
wait_until 10 test -e "$E2E_TMP/player.done" || fail "the player did not play to its end"
log "the player ran apart from the program and played on after it closed"
