#!/bin/bash
# Without a display the program gives up at once: one line on standard error that says
# so, status 1, nothing on standard output, and no core (it is no crash), whatever the
# user's logging rules. So too on a server that turns it away, which says why, and on a
# screen that the server does not have. Whatever the names and the server's words hold,
# the line stays one line that commands nothing. A platform other than X that the user
# chose needs no display.
. "$(dirname "$0")/lib.sh"

# A server of two screens that lets in only who holds its cookie. The server reads every
# cookie of its file whatever display it names; a client looks for the one of its display.
cookie() { od -An -N16 -tx1 /dev/urandom | tr -d ' \n'; }
good=$(cookie)
xauth -q -f "$E2E_TMP/server.auth" add :0 . "$good" || fail "xauth cannot write a cookie"
e2e_start_xvfb 640x480x24 -screen 1 320x240x24 -auth "$E2E_TMP/server.auth"
locked=:$XVFB_NUMBER
xauth -q -f "$E2E_TMP/good.auth" add "$locked" . "$good"
xauth -q -f "$E2E_TMP/wrong.auth" add "$locked" . "$(cookie)"
XAUTHORITY=$E2E_TMP/good.auth DISPLAY=$locked xdpyinfo >/dev/null 2>&1 ||
    fail "the server does not let in the holder of its cookie"

# Another platform, chosen either way, starts without any display and keeps running; so
# does X on each screen that the server has. Each for 3 s, all at once, beside the rest.
check_runs()
{
    local status out=$E2E_TMP/runs.$1
    shift
    env "$@" timeout -k 5 3 "$E2E_BIN" ${ARGS-} >"$out.stdout" 2>"$out.err"
    status=$?
    [ "$status" -eq 124 ] || fail "with $* ${ARGS-}: ended with status $status: $(cat "$out.err")"
    ! grep -q '^Krovatel:' "$out.err" || fail "with $* ${ARGS-}: $(cat "$out.err")"
    log "with $* ${ARGS-}: still running after 3 s"
}
check_runs offscreen -u DISPLAY QT_QPA_PLATFORM=offscreen &
E2E_JOBS+=($!)
ARGS='-platform offscreen' check_runs option DISPLAY=:65000 &
E2E_JOBS+=($!)
for screen in "$locked" "$locked.0" "$locked.1"; do
    check_runs "screen$screen" XAUTHORITY="$E2E_TMP/good.auth" DISPLAY="$screen" &
    E2E_JOBS+=($!)
done

# Runs the program with the environment changes "$@" and the program arguments in ARGS,
# under the name ARGV0 if set, and checks how it gives up; the line on standard error
# must match the pattern "$NAME: $WANT", NAME being Krovatel unless set.
check_refused()
{
    local started=$SECONDS status lines cwd=$E2E_TMP/cwd run=("$E2E_BIN")
    [ -z "${ARGV0+set}" ] || run=(bash -c 'exec -a "$0" "$@"' "$ARGV0" "$E2E_BIN")
    rm -rf "$cwd" && mkdir "$cwd"
    # As many cores allowed as may be, in an empty working folder, where the system puts
    # them unless it pipes them elsewhere (then the status tells a crash all the same).
    # In a subshell whose own stderr is dropped: the shell's "Aborted" is not the program's.
    status=$( { cd "$cwd" && ulimit -S -c "$(ulimit -H -c)" &&
        env "$@" timeout -k 5 20 "${run[@]}" ${ARGS-} >"$E2E_TMP/stdout" 2>"$APP_ERR"; echo $?; } 2>/dev/null)
    # Quoted: some of them hold what a terminal would obey.
    local with="with ${*@Q} ${ARGS-}${ARGV0+ named ${ARGV0@Q}}"
    [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "$with: still running after 20 s"
    [ "$status" -lt 128 ] || fail "$with: ended by signal $((status - 128)): $(cat "$APP_ERR")"
    [ "$status" -eq 1 ] || fail "$with: exit status $status, expected 1"
    [ $((SECONDS - started)) -le 10 ] || fail "$with: took $((SECONDS - started)) s to give up"
    lines=$(wc -l <"$APP_ERR")
    [ "$lines" -eq 1 ] || fail "$with: $lines lines on standard error: $(cat "$APP_ERR")"
    grep -Eq "^${NAME-Krovatel}: $WANT\$" "$APP_ERR" || fail "$with: standard error was: $(cat "$APP_ERR")"
    [ ! -s "$E2E_TMP/stdout" ] || fail "$with: output on standard output"
    [ -z "$(ls -A "$cwd")" ] || fail "$with: left $(ls -A "$cwd") behind"
    log "$with: status $status, '$(cat "$APP_ERR")'"
}

# The user's silencing of the toolkit's warnings, and none.
for rules in '' 'qt.qpa.*=false' '*.warning=false' '*=false'; do
    WANT='no X display \(DISPLAY is not set\)' check_refused -u DISPLAY "QT_LOGGING_RULES=$rules"
    WANT='no X display \(DISPLAY is empty\)' check_refused "QT_LOGGING_RULES=$rules" DISPLAY=
    # A display that no server serves.
    WANT='cannot open the X display ":65000"' check_refused "QT_LOGGING_RULES=$rules" DISPLAY=:65000
done

# X chosen by name, with or without options, in the environment or on the command line;
# the toolkit's own -display option names the display instead of DISPLAY.
WANT='no X display \(DISPLAY is not set\)' check_refused -u DISPLAY QT_QPA_PLATFORM=xcb
# Unchosen, it is X on a Wayland desktop too.
WANT='no X display \(DISPLAY is not set\)' check_refused -u DISPLAY WAYLAND_DISPLAY=wayland-77 \
    XDG_SESSION_TYPE=wayland
WANT='cannot open the X display ":65000"' ARGS='-platform xcb:nograb' check_refused \
    QT_QPA_PLATFORM=offscreen DISPLAY=:65000
WANT='cannot open the X display ":65001"' ARGS='--display :65001' check_refused DISPLAY=:65000

# A screen that the server does not have, and a server that turns the program away: with
# no cookie, and with a wrong one. The server's reason is told in the same line.
# Screen numbers are taken as written: below zero, or past an int, whatever int libxcb
# wraps them into (0 and 1, screens that the server has, among them).
for screen in "$locked.2" "$locked.-1" "unix$locked.-1" "$locked.4294967295" "$locked.2147483648" \
    "$locked.4294967296" "$locked.4294967297"; do
    WANT="cannot open the X display \"$screen\"" check_refused XAUTHORITY="$E2E_TMP/good.auth" \
        DISPLAY="$screen"
done
WANT="cannot open the X display \"$locked.-1\"" ARGS="-display $locked.-1" check_refused \
    XAUTHORITY="$E2E_TMP/good.auth" DISPLAY="$locked"
WANT="cannot open the X display \"$locked\": Authorization required, but no authorization protocol specified" \
    check_refused XAUTHORITY="$E2E_TMP/none.auth" DISPLAY="$locked"
WANT="cannot open the X display \"$locked\": Invalid MIT-MAGIC-COOKIE-1 key" \
    check_refused XAUTHORITY="$E2E_TMP/wrong.auth" DISPLAY="$locked"

# What comes from outside is shown, one line, commanding nothing: the display's name, the
# program's name (or none, from a launcher), and the server's words, here from a stand-in
# server that turns every client away with words that hold line breaks and commands.
WANT="cannot open the X display \"$locked.1\\?\\?\\[31m\"" check_refused DISPLAY="$locked.1"$'\n\e[31m'
WANT="cannot open the X display \"\\?2J$locked\"" check_refused DISPLAY=$'\xc2\x9b2J'"$locked"
for name in '' /usr/bin/; do
    ARGV0=$name WANT='no X display \(DISPLAY is not set\)' check_refused -u DISPLAY
done
ARGV0=$'/opt/Krovatel\e]2;x\a' NAME='Krovatel\?]2;x\?' WANT='no X display \(DISPLAY is not set\)' \
    check_refused -u DISPLAY

# The stand-in listens where libxcb looks first for display :N, on an abstract socket (no
# file), at the first number free from 64000, which it writes to the file $1; it answers
# one client with a refusal and ends, within 60 s whatever comes.
python3 - "$E2E_TMP/refusing" <<'PY' &
import socket, struct, sys
words = b"no\x1b[31mentry\n\n for\ryou\xc2\x9b0m\x07\n"
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
for number in range(64000, 64500):
    try:
        server.bind(b"\0/tmp/.X11-unix/X%d" % number)
        break
    except OSError:
        continue
server.listen(1)
server.settimeout(60)
open(sys.argv[1], "w").write("%d\n" % number)
client, _ = server.accept()
client.settimeout(10)
order = "<" if client.recv(4096)[:1] == b"l" else ">"
padded = words + b"\0" * (-len(words) % 4)
client.sendall(struct.pack(order + "BBHHH", 0, len(words), 11, 0, len(padded) // 4) + padded)
PY
E2E_SERVER_PIDS+=($!)
wait_until 20 grep -q . "$E2E_TMP/refusing" || fail "the stand-in server did not start"
refusing=:$(cat "$E2E_TMP/refusing")
WANT="cannot open the X display \"$refusing\": no\\?\\[31mentry for you\\?0m\\?" check_refused \
    DISPLAY="$refusing"

for run in "${E2E_JOBS[@]}"; do
    wait "$run" || exit 1
done
