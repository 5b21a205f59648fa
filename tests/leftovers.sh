#!/bin/bash
# Run before and after all the tests, which must leave the machine as they found it. Each
# test runs with TMPDIR=FOLDER, a temporary folder of this build's tests, and so does
# everything it starts, however far it goes from the test (a daemon, a player).
#   leftovers.sh record RECORD FOLDER    makes FOLDER anew, ending what an earlier run
#                                        left running, and notes what /dev/shm and /tmp hold
#   leftovers.sh compare RECORD FOLDER   fails on any process still running with FOLDER as
#                                        its TMPDIR (and ends it), on anything in FOLDER
#                                        (and removes it), and on what has come since to
#                                        /dev/shm named after a process that has ended
#                                        (NAME_PID), or to /tmp of an X server or of ours
# Other newcomers may belong to the rest of the machine, which may be a desktop in use.
set -u -o pipefail
usage="usage: $0 record|compare RECORD FOLDER"
mode=${1:?$usage}
record=${2:?$usage}
folder=${3:?$usage}

# The processes started with FOLDER as their TMPDIR, one id a line. Not this script.
marked()
{
    grep -Flsxz -- "TMPDIR=$folder" /proc/[0-9]*/environ | sed -E 's|^/proc/([0-9]+)/environ$|\1|'
    return 0  # none
}

# Ends the processes "$@", asked first, so that each can take away what it made (a bus
# its socket).
end_processes()
{
    ps -o pid=,args= -p "$(IFS=,; echo "$*")" >&2
    kill -TERM "$@" 2>/dev/null
    sleep 1
    kill -KILL "$@" 2>/dev/null
}

# Names in folder $1, one a line, sorted.
names_in() { ls -A "$1" | sort; }

case $mode in
record)
    mapfile -t left < <(marked)
    if [ ${#left[@]} -gt 0 ]; then
        echo "# an earlier run left these processes running; they are ended now:" >&2
        end_processes "${left[@]}"
    fi
    # Open to pass through: a test may run the program as another user.
    rm -rf "$folder" && mkdir -m 755 "$folder" || exit 1
    names_in /dev/shm >"$record.shm"
    names_in /tmp >"$record.tmp"
    ;;
compare)
    for kind in shm tmp; do
        [ -f "$record.$kind" ] || { echo "FAIL: nothing recorded in $record.$kind" >&2; exit 1; }
    done
    status=0
    # What a test ended may take a moment to go.
    left=()
    for _ in $(seq 50); do
        mapfile -t left < <(marked)
        [ ${#left[@]} -gt 0 ] || break
        sleep 0.1
    done
    if [ ${#left[@]} -gt 0 ]; then
        echo "FAIL: the tests left these processes running, now ended:" >&2
        end_processes "${left[@]}"
        status=1
    else
        echo "# no process of the tests runs"
    fi
    if [ -n "$(ls -A "$folder")" ]; then
        echo "FAIL: the tests left in their temporary folder, now removed:" >&2
        ls -A "$folder" >&2
        status=1
    else
        echo "# nothing left in the tests' temporary folder"
    fi
    rm -rf "$folder"
    shm=()
    while IFS= read -r name; do
        [[ $name =~ _([0-9]+)$ ]] && [ ! -d "/proc/${BASH_REMATCH[1]}" ] && shm+=("$name")
    done < <(names_in /dev/shm | comm -13 "$record.shm" -)
    if [ ${#shm[@]} -gt 0 ]; then
        echo "FAIL: the tests left in /dev/shm: ${shm[*]}" >&2
        status=1
    else
        echo "# /dev/shm holds nothing new"
    fi
    tmp=()
    while IFS= read -r name; do
        case $name in
        # Another build's tests may run meanwhile, in a folder of their own.
        krovatel-tests-*) ;;
        krovatel-* | .X11-unix) tmp+=("$name") ;;
        # A display's lock, naming its server's process: another may run a server now.
        .X*-lock) [ -d "/proc/$(tr -dc 0-9 <"/tmp/$name")" ] || tmp+=("$name") ;;
        esac
    done < <(names_in /tmp | comm -13 "$record.tmp" -)
    if [ ${#tmp[@]} -gt 0 ]; then
        echo "FAIL: the tests left in /tmp: ${tmp[*]}" >&2
        status=1
    else
        echo "# /tmp holds nothing new of the tests"
    fi
    rm -f "$record.shm" "$record.tmp"
    exit "$status"
    ;;
*) echo "$usage" >&2; exit 2 ;;
esac
