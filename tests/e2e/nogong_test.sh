#!/bin/bash
# Without a player on PATH the end of a work period goes on silently: no player is
# started, no error box, the alerts and the break follow as usual.
. "$(dirname "$0")/lib.sh"

e2e_start_x 1280x1024x24

# An empty PATH, run from a folder that holds a player: a lookup that took the empty PATH
# for the current folder, as execvp does, would start this one.
calls=$E2E_TMP/calls
make_recorder "$E2E_TMP/cwd/paplay" "$calls"
cd "$E2E_TMP/cwd"
sped_up 200
app_start "$E2E_TMP/stdout" "${SPED_UP[@]}" PATH= "$E2E_BIN"
cd - >/dev/null
find_main_window
main=$MAIN
pid=$MAIN_PID

click_in_window "$main" 197 172
seen=()
for expected in Pomodoro Break "Stop break"; do
    next_alert "$pid" "$main" 90 || fail "no window after: ${seen[*]:-the press of Start/Stop}"
    seen+=("$ALERT_NAME")
    [ "$ALERT_NAME" = "$expected" ] || fail "windows shown were '${seen[*]}', expected '$expected' last"
    answer_alert Return "$pid"
done

sleep 0.5
[ -z "$(calls_in "$calls")" ] || fail "a player was started: $(calls_in "$calls" | xargs cat | tr '\0' '|')"
app_alive || fail "the program ended"
log "no player, alerts '${seen[*]}' in order"
