#!/bin/bash
# Without a display the toolkit refuses to start: a non-zero status and its own
# message on standard error, at once, and nothing on standard output.
. "$(dirname "$0")/lib.sh"

# Runs the program with the environment changes "$@" and checks how it fails.
check_refused()
{
    local started=$SECONDS status
    # In a subshell whose own stderr is dropped: the shell's "Aborted" is not the program's.
    status=$( { env "$@" timeout -k 5 20 "$E2E_BIN" >"$E2E_TMP/stdout" 2>"$APP_ERR"; echo $?; } 2>/dev/null)
    [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "with $*: still running after 20 s"
    [ "$status" -ne 0 ] || fail "with $*: exit status 0"
    [ $((SECONDS - started)) -le 10 ] || fail "with $*: took $((SECONDS - started)) s to give up"
    grep -qi 'could not connect to display' "$APP_ERR" || fail "with $*: stderr does not mention the display"
    grep -qi 'platform plugin' "$APP_ERR" || fail "with $*: stderr does not mention the platform plugin"
    [ ! -s "$E2E_TMP/stdout" ] || fail "with $*: output on standard output"
    log "with $*: status $status after $((SECONDS - started)) s"
}

check_refused -u DISPLAY
# A display that no server serves fails the same way.
check_refused DISPLAY=:65000
