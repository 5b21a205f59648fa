#!/bin/bash
# The gong's player gets exactly the sound file's path, and the user's environment
# without the program's own settings for the toolkit; a player that has ended is
# collected while the program runs, never left as its zombie; and a player still
# playing when the program is closed plays on to its end.
. "$(dirname "$0")/lib.sh"

e2e_start_x 1280x1024x24

# A player that plays until it is let go. The program's sped-up clock is not its own: what
# it starts runs without it, so that nothing of the library is made again once the
# program has ended and removed it.
mkdir -p "$E2E_TMP/bin" "$E2E_TMP/players"
cat >"$E2E_TMP/bin/paplay" <<PLAYER
#!/bin/bash
unset LD_PRELOAD FAKETIME FAKETIME_SHARED
me=$E2E_TMP/players/\$\$
printf '%s\0' "\$@" >"\$me.args"
env | grep -E '^QT_(QPA_PLATFORM|XCB_NO_MITSHM)=' >"\$me.qt"
for i in \$(seq 300); do
    [ -e "$E2E_TMP/release" ] && break
    sleep 0.1
done
echo done >"\$me.done"
PLAYER
chmod +x "$E2E_TMP/bin/paplay"
gong=$(dirname "$E2E_BIN")/./Gong.wav
printf '%s\0' "$gong" >"$E2E_TMP/expected-args"

players() { find "$E2E_TMP/players" -name '*.args' | sort; }
zombies_of() { ps -o stat= --ppid "$1" | grep -c '^Z'; }

sped_up 200
PATH=$E2E_TMP/bin:$PATH app_start "$E2E_TMP/stdout" "${SPED_UP[@]}" "$E2E_BIN"
find_main_window
main=$MAIN
pid=$MAIN_PID

# Runs the work period to its gong; the player's pid goes to PLAYER.
gong_with_alert()
{
    next_alert "$pid" "$main" 90 || fail "no alert at the end of the work period"
    [ "$ALERT_NAME" = Pomodoro ] || fail "the alert was '$ALERT_NAME', expected Pomodoro"
    local want=$1 args
    wait_until 10 eval '[ "$(players | wc -l)" -eq "$want" ]' || fail "$(players | wc -l) players, expected $want"
    # The new one is the one that has not ended.
    for args in $(players); do
        [ -e "${args%.args}.done" ] || break
    done
    cmp -s "$args" "$E2E_TMP/expected-args" ||
        fail "player called with: $(tr '\0' '|' <"$args"), expected: $gong|"
    [ ! -s "${args%.args}.qt" ] || fail "the player's environment has $(cat "${args%.args}.qt")"
    PLAYER=$(basename "$args" .args)
    running "$PLAYER" || fail "the player is not running"
}

click_in_window "$main" 197 172
gong_with_alert 1
# It ends while the alert is still open: collected there, by the alert's own loop.
touch "$E2E_TMP/release"
wait_until 10 test -e "$E2E_TMP/players/$PLAYER.done" || fail "the first player did not end"
wait_until 10 eval '! ps -p "$PLAYER" >/dev/null' || fail "the ended player stays in the process table"
[ "$(zombies_of "$pid")" -eq 0 ] || fail "$(zombies_of "$pid") zombie children of the program"
rm "$E2E_TMP/release"

answer_alert Return "$pid"
next_alert "$pid" "$main" 10 || fail "no short-break alert"
answer_alert Return "$pid"
next_alert "$pid" "$main" 30 || fail "no end-of-break alert"
[ "$ALERT_NAME" = "Stop break" ] || fail "the alert was '$ALERT_NAME', expected Stop break"
answer_alert Return "$pid"

# The second one is still playing when the program is closed.
gong_with_alert 2
answer_alert Return "$pid"
next_alert "$pid" "$main" 10 || fail "no short-break alert"
answer_alert Return "$pid"
stop_countdown "$pid" "$main" "$E2E_TMP/stdout" 2
close_by_frame "$main" || fail "could not close the main window"
app_wait_exit 10 || fail "the program did not end"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

running "$PLAYER" || fail "the player was stopped with the program"
touch "$E2E_TMP/release"
wait_until 10 test -e "$E2E_TMP/players/$PLAYER.done" || fail "the player did not play to its end"
log "two players with the right argument; the first collected, the second played on after the program"
