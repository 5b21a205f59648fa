# Shared by the end-to-end tests: a private X server with openbox, the program in its
# own process group, bounded waits, and a cleanup that runs on every way out.
# Source it from a test started as: TEST /path/to/Krovatel

set -u -o pipefail

E2E_BIN=${1:?usage: $0 /path/to/Krovatel}
[ -x "$E2E_BIN" ] || { echo "FAIL: $E2E_BIN is not an executable" >&2; exit 1; }
E2E_BIN=$(cd "$(dirname "$E2E_BIN")" && pwd -P)/$(basename "$E2E_BIN")
# Screenshots land beside the binary unless the test is told otherwise.
E2E_ARTEFACTS=${E2E_ARTEFACTS:-$(dirname "$E2E_BIN")}

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/krovatel-e2e.XXXXXX")
E2E_SERVER_PIDS=()  # X servers, real or stand-in, ended on the way out
E2E_JOBS=()  # background jobs of the test that end by themselves, waited for on the way out
E2E_WM_PID=
APP_PID=
APP_ERR=$E2E_TMP/app.err

# A sped-up clock would also age every file, so fontconfig would rebuild the system's
# font cache under the other programs' feet: keep file times real.
export NO_FAKE_STAT=1

# Nothing of the caller's desktop may leak in: no other display, session bus or settings.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE \
      SESSION_MANAGER XAUTHORITY XDG_SESSION_TYPE
# A session bus that is not there: with no address at all, the toolkit would have
# dbus-launch start one for the program, which would outlive the test and the X server.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/no-bus
export XDG_RUNTIME_DIR=$E2E_TMP/runtime
export XDG_CONFIG_HOME=$E2E_TMP/config
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
ulimit -S -c 0

log() { echo "# $*"; }

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

e2e_cleanup()
{
    local rc=$?
    trap - EXIT INT TERM HUP
    if [ "$rc" -ne 0 ] && [ -n "$E2E_WM_PID" ] && ! running "$E2E_WM_PID"; then
        echo "--- openbox had ended" >&2
    fi
    # The program runs in a process group of its own (with any player).
    if [ -n "$APP_PID" ]; then
        kill -KILL -- "-$APP_PID" 2>/dev/null
        wait_until 10 eval '! app_alive'
        app_gone 2>/dev/null
    fi
    local job server
    for job in "${E2E_JOBS[@]}"; do
        wait "$job" 2>/dev/null
    done
    [ -n "$E2E_WM_PID" ] && kill "$E2E_WM_PID" 2>/dev/null && wait "$E2E_WM_PID" 2>/dev/null
    for server in "${E2E_SERVER_PIDS[@]}"; do
        kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    done
    if [ "$rc" -ne 0 ]; then
        local f
        for f in app.err openbox.log xvfb.log; do
            [ -s "$E2E_TMP/$f" ] || continue
            echo "--- $f (last lines)" >&2
            tail -n 20 "$E2E_TMP/$f" >&2
        done
    fi
    rm -rf "$E2E_TMP"
    exit "$rc"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Runs "$@" every tenth of a second until it succeeds; false after SECONDS seconds.
wait_until()
{
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Xvfb on the first free display, with the screen $1 and further options "${@:2}"; its
# display number goes to XVFB_NUMBER. It listens on an abstract socket only, where
# clients look first: a socket file would need /tmp/.X11-unix, which it would make and
# leave behind.
e2e_start_xvfb()
{
    local screen=$1 numberfile=$E2E_TMP/display.${#E2E_SERVER_PIDS[@]}
    shift
    : >"$numberfile"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -nolisten unix -noreset "$@" \
        3>"$numberfile" >>"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_SERVER_PIDS+=($!)
    wait_until 20 grep -q . "$numberfile" || { cat "$E2E_TMP/xvfb.log" >&2; fail "Xvfb did not start"; }
    XVFB_NUMBER=$(head -n 1 "$numberfile")
}

# Xvfb on the first free display, then openbox; DISPLAY is exported.
e2e_start_x()
{
    e2e_start_xvfb "${1:-1280x1024x24}"
    export DISPLAY=:$XVFB_NUMBER
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    wait_until 20 e2e_wm_running || { cat "$E2E_TMP/openbox.log" >&2; fail "openbox did not start"; }
    # openbox claims the screen before it is done starting, and may drop what comes
    # meanwhile: a window shown then might never be managed. Ready is when it answers.
    wait_until 20 e2e_wm_answers || { cat "$E2E_TMP/openbox.log" >&2; fail "openbox does not answer"; }
}

e2e_wm_answers()
{
    xdotool set_num_desktops 2 2>/dev/null
    sleep 0.1
    [ "$(xdotool get_num_desktops 2>/dev/null)" = 2 ]
}

running() { [ -n "$(ps -o stat= -p "$1" 2>/dev/null | grep -v '^Z')" ]; }

e2e_wm_running()
{
    running "$E2E_WM_PID" || return 1
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# A command prefix into SPED_UP: what follows it runs with its clock $1 times faster, by
# libfaketime preloaded as the faketime command preloads it. The library keeps a semaphore
# and shared memory named after the first process that loads it, and removes them when
# that process ends by itself. Through env, that process is the program, or the process
# started as APP_PID that execs it: app_gone removes its objects however it ended. (The
# faketime command would name them after a process of its own, which dies unseen when the
# group is killed.) The library opens its shared memory before the program's first step:
# a program sped up so must not be started with a standard file closed, which the shared
# memory would take.
sped_up()
{
    local library='/usr/$LIB/faketime/libfaketime.so.1'
    [ "$(LD_PRELOAD=$library FAKETIME='@2000-01-01 00:00:00' date +%Y 2>&1)" = 2000 ] ||
        fail "libfaketime cannot be preloaded: $library"
    SPED_UP=(env "LD_PRELOAD=$library" "FAKETIME=+0 x$1")
}

# Collects the program, ended or killed, and what libfaketime left of it. While the
# process is not collected its id is not reused, so the names are still its own.
app_gone()
{
    rm -f "/dev/shm/faketime_shm_$APP_PID" "/dev/shm/sem.faketime_sem_$APP_PID"
    wait "$APP_PID"
}

# Starts the program in a process group of its own. $1 says where standard output goes:
# a file, or "-" to start it with standard input and output closed. The rest is the command.
app_start()
{
    local out=$1
    shift
    set -m
    if [ "$out" = - ]; then
        "$@" <&- >&- 2>"$APP_ERR" &
    else
        "$@" >"$out" 2>"$APP_ERR" &
    fi
    APP_PID=$!
    set +m
}

app_alive() { running "$APP_PID"; }

# Waits up to $1 seconds for the program to end; its exit status goes to APP_STATUS.
app_wait_exit()
{
    wait_until "$1" eval '! app_alive' || return 1
    app_gone
    APP_STATUS=$?
    APP_PID=
}

# The first visible window whose name matches the regular expression $1, within $2 seconds.
find_window()
{
    timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# The main window of the program just started, into MAIN and MAIN_PID.
find_main_window()
{
    MAIN=$(find_window '^zelvo Krovatel$' 30)
    if [ -z "$MAIN" ]; then
        app_alive || fail "the program ended without showing its window"
        xwininfo -root -tree | grep -i krovatel >&2
        fail "no window captioned 'zelvo Krovatel' shown within 30 s"
    fi
    MAIN_PID=$(xdotool getwindowpid "$MAIN")
}

# The visible windows of process $1, one id a line.
visible_windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null; }

window_visible() { visible_windows_of "$2" | grep -qx "$1"; }

has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Client size and absolute position of window $1 into WIN_W WIN_H WIN_X WIN_Y.
window_geometry()
{
    local info
    info=$(xwininfo -id "$1") || return 1
    WIN_W=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    WIN_H=$(awk '/^ *Height:/ {print $2}' <<<"$info")
    WIN_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    WIN_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
}

click_in_window() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# Closes window $1 as a user would from its frame: openbox's alt+F4 on the focused window.
close_by_frame()
{
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    wait_until 10 has_focus "$1" || return 1
    xdotool key alt+F4
}

# A digest of the pixels shown in the rectangle x y w h of window $1's client area.
# Fails on a region of one colour: an empty grab would compare equal to anything.
region_digest()
{
    local wid=$1 x=$2 y=$3 w=$4 h=$5 png=$E2E_TMP/region.png colours signature
    window_geometry "$wid" || return 1
    import -window root -crop "${w}x${h}+$((WIN_X + x))+$((WIN_Y + y))" +repage "$png" || return 1
    # The number of colours and ImageMagick's digest of the pixels.
    read -r colours signature < <(identify -format '%k %#\n' "$png") || return 1
    [ "$colours" -gt 1 ] || { echo "a uniform region: nothing drawn there" >&2; return 1; }
    echo "$signature"
}

# region_digest once the region has stopped changing for a moment (a window that was
# covered is still being repainted); the last digest if it never settles within 5 s.
settled_digest()
{
    local previous current deadline=$((SECONDS + 5))
    previous=$(region_digest "$@") || return 1
    while :; do
        sleep 0.3
        current=$(region_digest "$@") || return 1
        [ "$current" != "$previous" ] && [ "$SECONDS" -lt "$deadline" ] || break
        previous=$current
    done
    echo "$current"
}

# A command that records each call: one file per call, the arguments NUL-separated.
make_recorder()
{
    local path=$1 calls=$2
    mkdir -p "$calls" "$(dirname "$path")"
    cat >"$path" <<EOF
#!/bin/bash
printf '%s\\0' "\$@" >"$calls/call.\$\$.\$RANDOM"
EOF
    chmod +x "$path"
}

calls_in() { find "$1" -name 'call.*' -type f | sort; }

# The shown windows of process $1 other than its main window $2.
other_windows() { visible_windows_of "$1" | grep -vx "$2"; }

# Waits up to $3 seconds for a window of process $1 besides its main window $2: its id
# and name go to ALERT and ALERT_NAME. Fails when several show up at once.
next_alert()
{
    local pid=$1 main=$2
    wait_until "$3" eval '[ -n "$(other_windows "$pid" "$main")" ]' || return 1
    ALERT=$(other_windows "$pid" "$main")
    [ "$(wc -l <<<"$ALERT")" -eq 1 ] || fail "several windows at once: $ALERT"
    ALERT_NAME=$(xdotool getwindowname "$ALERT")
}

# Answers alert ALERT of process $2 in way $1 (click, Return or frame) and waits until it
# is gone. The alert must have taken the keyboard focus by itself. ANSWER_SENT is the
# time ($EPOCHREALTIME) just before the answer went out: what it starts cannot be earlier.
answer_alert()
{
    local way=$1 pid=$2
    case $way in
    click)
        window_geometry "$ALERT"
        ANSWER_SENT=$EPOCHREALTIME
        click_in_window "$ALERT" $((WIN_W / 2)) $((WIN_H - 12))
        ;;
    Return | frame)
        wait_until 10 has_focus "$ALERT" || fail "alert '$ALERT_NAME' did not get the keyboard focus"
        ANSWER_SENT=$EPOCHREALTIME
        if [ "$way" = Return ]; then xdotool key Return; else xdotool key alt+F4; fi
        ;;
    *) fail "no way to answer called '$way'" ;;
    esac
    wait_until 10 eval '! window_visible "$ALERT" "$pid"' || fail "alert '$ALERT_NAME' stayed open after $way"
}

# Stops the countdown of process $1 (main window $2) with its Start/Stop button, so that no
# alert can come while the main window is closed. The press is taken once its bell is out:
# standard output, the file $3, then holds $4 bytes. Where the phase ended first, its alert
# (modal, and over the button) took the click or let it fall: the alerts are answered until
# none comes, and the button pressed again.
stop_countdown()
{
    local pid=$1 main=$2 out=$3 bells=$4 attempt passed=()
    for attempt in 1 2 3 4 5 6 7 8; do
        click_in_window "$main" 197 172
        wait_until 10 eval '[ "$(stat -c %s "$out")" -ge "$bells" ] || [ -n "$(other_windows "$pid" "$main")" ]' ||
            fail "Start/Stop was not taken: no bell, no alert"
        if [ "$(stat -c %s "$out")" -ge "$bells" ]; then
            [ "$attempt" -eq 1 ] || log "the countdown stopped at press $attempt, after alerts '${passed[*]}'"
            return 0
        fi
        # An alert answered by the click closes, and the next may follow at once. Each
        # is answered, then the button pressed at once: a phase may be short.
        sleep 0.3
        while next_alert "$pid" "$main" 0; do
            passed+=("$ALERT_NAME")
            answer_alert Return "$pid"
            sleep 0.2
        done
    done
    fail "the countdown would not stop: alerts '${passed[*]}' came before every press"
}
