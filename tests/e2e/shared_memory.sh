#!/bin/bash
# Run before and after the end-to-end tests: they must leave /dev/shm as they found it.
#   shared_memory.sh record FILE    notes what is there now
#   shared_memory.sh compare FILE   fails on what has come since, named after a process
#                                   that has ended (NAME_PID): others may be in use
set -u -o pipefail
mode=${1:?usage: $0 record|compare FILE}
file=${2:?usage: $0 record|compare FILE}
case $mode in
record) ls -A /dev/shm | sort >"$file" ;;
compare)
    [ -f "$file" ] || { echo "FAIL: nothing recorded in $file" >&2; exit 1; }
    left=()
    for name in $(ls -A /dev/shm | sort | comm -13 "$file" -); do
        [[ $name =~ _([0-9]+)$ ]] && [ ! -d "/proc/${BASH_REMATCH[1]}" ] && left+=("$name")
    done
    [ ${#left[@]} -eq 0 ] || { echo "FAIL: the end-to-end tests left in /dev/shm: ${left[*]}" >&2; exit 1; }
    echo "# /dev/shm holds nothing new"
    ;;
*) echo "usage: $0 record|compare FILE" >&2; exit 2 ;;
esac
