#!/bin/bash
# With the system's process limit reached, the program can start neither a player nor a
# thread: the gong's failure is reported, and the window still paints and answers.
. "$(dirname "$0")/lib.sh"

# The limit binds no root process, so the program runs as another user: an id of its own
# that no one else uses (no account needed), whose processes this test alone takes up.
[ "$(id -u)" -eq 0 ] || { log "needs root to run the program as another user"; exit 77; }
for _ in $(seq 20); do
    uid=$((3000000 + RANDOM * 32 + RANDOM % 32))
    ! getent passwd "$uid" >/dev/null && [ -z "$(ps -u "$uid" --no-headers -o pid)" ] && break
done
as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups)
tasks_of_user() { ps -L -u "$uid" --no-headers | wc -l; }

LIMIT=48
FILLER=
# The filler stops, and collects what it started once that is gone: every process of the
# user but those named in "$@".
stop_filling()
{
    touch "$E2E_TMP/stop-filling"
    local pids keep=" $* "
    for _ in $(seq 50); do
        pids=$(ps -u "$uid" --no-headers -o pid=,stat= | awk '$2 !~ /^Z/ {print $1}' |
            while read -r p; do [[ $keep == *" $p "* ]] || echo "$p"; done)
        [ -n "$pids" ] || break
        kill -KILL $pids
        sleep 0.1
    done
    [ -z "$FILLER" ] || wait "$FILLER"
    FILLER=
}
trap 'rc=$?; stop_filling 2>/dev/null; (exit $rc); e2e_cleanup' EXIT

e2e_start_x 1280x1024x24
chmod 755 "$E2E_TMP"
chown "$uid" "$XDG_RUNTIME_DIR"
calls=$E2E_TMP/calls
make_recorder "$E2E_TMP/bin/paplay" "$calls"
chmod 777 "$calls"
# A copy the other user may run wherever the build lies.
install -m 755 -D "$E2E_BIN" "$E2E_TMP/app/Krovatel"

# The clock's preload comes last: the program itself, as the user, keeps what the
# library shares between processes, where the user may open it.
sped_up 200
PATH=$E2E_TMP/bin:$PATH app_start "$E2E_TMP/stdout" \
    prlimit --nproc=$LIMIT:$LIMIT "${as_user[@]}" "${SPED_UP[@]}" HOME="$E2E_TMP" "$E2E_TMP/app/Krovatel"
find_main_window
main=$MAIN
pid=$MAIN_PID

# The other processes of the user take up every place the limit leaves, and keep them:
# whatever thread of the program ends, its place is taken at once. The user's processes
# are the program's threads and the sleepers, which sleep on until the test ends.
SLEEPING=0
fill_up()
{
    local threads
    threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status") || return
    while [ $((SLEEPING + threads)) -lt "$LIMIT" ]; do
        "${as_user[@]}" sleep 600 &
        SLEEPING=$((SLEEPING + 1))
    done
}
# Reached when a process of the user under the same limit cannot make another.
limit_reached() { fill_up; ! prlimit --nproc=$LIMIT:$LIMIT "${as_user[@]}" sh -c 'true & wait $!' 2>/dev/null; }
wait_until 20 limit_reached || fail "the user's processes did not reach the limit"
(while sleep 0.2 && [ ! -e "$E2E_TMP/stop-filling" ]; do fill_up; done; wait) 2>/dev/null &
FILLER=$!
log "$(tasks_of_user) processes and threads of user $uid, the limit is $LIMIT"

click_in_window "$main" 197 172
next_alert "$pid" "$main" 90 || fail "no window at the end of the work period"
[ "$ALERT_NAME" = Krovatel ] || fail "the first window was '$ALERT_NAME', expected the failure report"
answer_alert Return "$pid"
for want in Pomodoro Break; do
    next_alert "$pid" "$main" 20 || fail "no '$want' alert after the failure report: the window froze"
    [ "$ALERT_NAME" = "$want" ] || fail "the alert was '$ALERT_NAME', expected $want"
    answer_alert Return "$pid"
done
[ -z "$(calls_in "$calls")" ] || fail "a player was started in spite of the limit"

# Stopped, so that no tick brings the break's tab back; then each tab chosen by hand is
# painted: the page control's area differs from tab to tab.
stop_countdown "$pid" "$main" "$E2E_TMP/stdout" 2
digests=()
for x in 60 160 240 340; do
    click_in_window "$main" "$x" 10
    digests+=("$(settled_digest "$main" 0 0 412 96)") || fail "no picture of the tabs"
done
[ "$(printf '%s\n' "${digests[@]}" | sort -u | wc -l)" -eq 4 ] || fail "the tabs did not all paint"

# Room again, for whatever the program's ending may need (a leak checker's thread, say).
stop_filling "$pid" 2>/dev/null
close_by_frame "$main" || fail "the main window does not take the focus"
app_wait_exit 10 || fail "the program does not end: frozen"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
log "failure reported, alerts shown, every tab painted, status 0, all at the process limit"
