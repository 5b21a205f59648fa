#!/bin/bash
# One press of Start/Stop runs a whole cycle: four work periods with their breaks, each
# change announced by its alerts in order, a gong for the first three work periods.
# The clock runs 1000 times faster: the cycle's 7500 ticks take about 8 s of real time.
# The pace: a tick of one fake second takes at least one real millisecond, so each alert
# comes no sooner than its phase's ticks in real milliseconds after the press or answer
# that started the phase. Lower bounds only: load can only make the program slower.
. "$(dirname "$0")/lib.sh"

e2e_start_x 1280x1024x24

calls=$E2E_TMP/calls
make_recorder "$E2E_TMP/bin/paplay" "$calls"
gong=$(dirname "$E2E_BIN")/./Gong.wav
[ -f "$gong" ] || fail "no Gong.wav beside the binary"

sped_up 1000
PATH=$E2E_TMP/bin:$PATH app_start "$E2E_TMP/stdout" "${SPED_UP[@]}" "$E2E_BIN"
find_main_window
main=$MAIN
pid=$MAIN_PID

gongs_are() { [ "$(calls_in "$calls" | wc -l)" -eq "$1" ]; }

expected=(Pomodoro Break "Stop break" Pomodoro Break "Stop break" Pomodoro Break "Stop break"
          Pomodoro "Break lungo" "Stop break")
# The ticks from the press or answer before each alert to the alert: a work period 1501
# (the first tick reloads the full 25 minutes), a break 300, the long break 600; the
# second alert of a pair comes at once.
ticks=(1501 0 300 1501 0 300 1501 0 300 1501 0 600)
# Every way to answer an alert, rotated so that each kind of alert meets more than one.
ways=(click Return frame)
seen=()
work_periods=0

# Microseconds from $EPOCHREALTIME $1 to $EPOCHREALTIME $2 (a dot or, by locale, a comma).
micros_between() { echo $(( ${2//[.,]/} - ${1//[.,]/} )); }

# Nothing more than the three gongs, each with exactly one argument: the file beside the
# binary. A late one is given half a second.
check_gongs()
{
    sleep 0.5
    local recorded f
    mapfile -t recorded < <(calls_in "$calls")
    [ "${#recorded[@]}" -eq 3 ] || fail "${#recorded[@]} gongs in a cycle, expected 3"
    printf '%s\0' "$gong" >"$E2E_TMP/expected-args"
    for f in "${recorded[@]}"; do
        cmp -s "$f" "$E2E_TMP/expected-args" ||
            fail "player called with: $(tr '\0' '|' <"$f"), expected: $gong|"
    done
}

started=$SECONDS
sent=$EPOCHREALTIME
from=press
click_in_window "$main" 197 172
for i in "${!expected[@]}"; do
    next_alert "$pid" "$main" 90 || fail "no alert after: ${seen[*]:-the press of Start/Stop}"
    phase_us=$(micros_between "$sent" "$EPOCHREALTIME")
    seen+=("$ALERT_NAME")
    log "$((SECONDS - started)) s: alert '$ALERT_NAME', $((phase_us / 1000)) ms after the $from"
    [ "$ALERT_NAME" = "${expected[$i]}" ] || fail "alerts were '${seen[*]}', expected '${expected[*]:0:$((i + 1))}'"
    [ "$phase_us" -ge $((ticks[i] * 1000)) ] ||
        fail "alert '$ALERT_NAME' came $((phase_us / 1000)) ms after the $from: its ${ticks[i]} ticks take at least ${ticks[i]} ms at x1000"

    if [ "$ALERT_NAME" = Pomodoro ]; then
        work_periods=$((work_periods + 1))
        # The gong goes with the alert of work periods 1-3; the fourth has none.
        want=$((work_periods < 4 ? work_periods : 3))
        wait_until 10 gongs_are "$want" ||
            fail "after work period $work_periods: $(calls_in "$calls" | wc -l) gongs, expected $want"
    fi
    # The cycle's last alert holds the countdown: the cycle's gongs are all there is.
    [ "$i" -lt $((${#expected[@]} - 1)) ] || check_gongs
    answer_alert "${ways[$(((i + i / 3) % 3))]}" "$pid"
    sent=$ANSWER_SENT
    from=answer
done
log "whole cycle in $((SECONDS - started)) s"

# The last answer started the next work period: stopped at once, so that no alert of it
# can take the closing of the main window. Its press rings the second bell.
stop_countdown "$pid" "$main" "$E2E_TMP/stdout" 2
close_by_frame "$main" || fail "could not focus the main window"
app_wait_exit 10 || fail "the program still runs after its window was closed"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

bytes=$(od -An -tx1 -v "$E2E_TMP/stdout" | tr -d ' \n')
[ "$bytes" = 0707 ] || fail "standard output was '$bytes' (hex), expected a BEL (07) for each of the two presses"
log "12 alerts in order, 3 gongs, two BELs, status 0"
