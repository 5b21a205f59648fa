#!/bin/bash
# Without a display the program gives up at once: one line on standard error that says
# so, status 1, nothing on standard output, and no core (it is no crash).
. "$(dirname "$0")/lib.sh"

# Runs the program with the environment changes "$@" and checks how it gives up; the
# line on standard error must match the pattern in $WANT.
check_refused()
{
    local started=$SECONDS status lines cwd=$E2E_TMP/cwd
    rm -rf "$cwd" && mkdir "$cwd"
    # As many cores allowed as may be, in an empty working folder, where the system puts
    # them unless it pipes them elsewhere (then the status tells a crash all the same).
    # In a subshell whose own stderr is dropped: the shell's "Aborted" is not the program's.
    status=$( { cd "$cwd" && ulimit -S -c "$(ulimit -H -c)" &&
        env "$@" timeout -k 5 20 "$E2E_BIN" >"$E2E_TMP/stdout" 2>"$APP_ERR"; echo $?; } 2>/dev/null)
    [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "with $*: still running after 20 s"
    [ "$status" -lt 128 ] || fail "with $*: ended by signal $((status - 128)): $(cat "$APP_ERR")"
    [ "$status" -eq 1 ] || fail "with $*: exit status $status, expected 1"
    [ $((SECONDS - started)) -le 10 ] || fail "with $*: took $((SECONDS - started)) s to give up"
    lines=$(wc -l <"$APP_ERR")
    [ "$lines" -eq 1 ] || fail "with $*: $lines lines on standard error: $(cat "$APP_ERR")"
    grep -Eq "^Krovatel: $WANT\$" "$APP_ERR" || fail "with $*: standard error was: $(cat "$APP_ERR")"
    [ ! -s "$E2E_TMP/stdout" ] || fail "with $*: output on standard output"
    [ -z "$(ls -A "$cwd")" ] || fail "with $*: left $(ls -A "$cwd") behind"
    log "with $*: status $status, '$(cat "$APP_ERR")'"
}

WANT='no X display \(DISPLAY is not set\)' check_refused -u DISPLAY
WANT='no X display \(DISPLAY is empty\)' check_refused DISPLAY=
# A display that no server serves.
WANT='cannot open the X display ":65000"' check_refused DISPLAY=:65000
