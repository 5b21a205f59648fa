#!/bin/bash
# Run before and after all the tests: they must leave no process running, and nothing of
# theirs in /dev/shm or /tmp. Every test carries the mark MARK (NAME=VALUE) in its
# environment, and so does everything it starts, however far it went from the test (a
# daemon, a player).
#   leftovers.sh record RECORD MARK    notes what is there now
#   leftovers.sh compare RECORD MARK   fails on what has come since: a process with the
#                                      mark (it is ended), in /dev/shm what is named after
#                                      a process that has ended (NAME_PID), in /tmp the
#                                      tests' folders and an X server's files
# Other newcomers may belong to the rest of the machine.
set -u -o pipefail
usage="usage: $0 record|compare RECORD NAME=VALUE"
mode=${1:?$usage}
record=${2:?$usage}
mark=${3:?$usage}

# The processes with the mark, one id a line. This script itself is not given it.
marked()
{
    grep -Flsxz -- "$mark" /proc/[0-9]*/environ | sed -E 's|^/proc/([0-9]+)/environ$|\1|' | sort
    return 0  # none
}

# Names in folder $1, one a line, sorted.
names_in() { ls -A "$1" | sort; }

case $mode in
record)
    names_in /dev/shm >"$record.shm"
    names_in /tmp >"$record.tmp"
    marked >"$record.processes"
    ;;
compare)
    for kind in shm tmp processes; do
        [ -f "$record.$kind" ] || { echo "FAIL: nothing recorded in $record.$kind" >&2; exit 1; }
    done
    status=0
    # What a test ended may take a moment to go.
    left=()
    for _ in $(seq 50); do
        mapfile -t left < <(marked | comm -13 "$record.processes" -)
        [ ${#left[@]} -gt 0 ] || break
        sleep 0.1
    done
    if [ ${#left[@]} -gt 0 ]; then
        echo "FAIL: the tests left these processes running (now ended):" >&2
        ps -o pid=,args= -p "$(IFS=,; echo "${left[*]}")" >&2
        # Asked first, so that each can take away what it made (a bus its socket).
        kill -TERM "${left[@]}" 2>/dev/null
        sleep 1
        kill -KILL "${left[@]}" 2>/dev/null
        status=1
    else
        echo "# no process of the tests runs"
    fi
    shm=()
    for name in $(names_in /dev/shm | comm -13 "$record.shm" -); do
        [[ $name =~ _([0-9]+)$ ]] && [ ! -d "/proc/${BASH_REMATCH[1]}" ] && shm+=("$name")
    done
    if [ ${#shm[@]} -gt 0 ]; then
        echo "FAIL: the tests left in /dev/shm: ${shm[*]}" >&2
        status=1
    else
        echo "# /dev/shm holds nothing new"
    fi
    tmp=()
    for name in $(names_in /tmp | comm -13 "$record.tmp" -); do
        case $name in
        krovatel-* | .X11-unix) tmp+=("$name") ;;
        # A display's lock, naming its server's process: others may run a server now.
        .X*-lock) [ -d "/proc/$(tr -dc 0-9 <"/tmp/$name")" ] || tmp+=("$name") ;;
        esac
    done
    if [ ${#tmp[@]} -gt 0 ]; then
        echo "FAIL: the tests left in /tmp: ${tmp[*]}" >&2
        status=1
    else
        echo "# /tmp holds nothing new of the tests"
    fi
    exit "$status"
    ;;
*) echo "$usage" >&2; exit 2 ;;
esac
