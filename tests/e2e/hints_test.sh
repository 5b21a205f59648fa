#!/bin/bash
# Every countdown page, brought to the front by a click on its tab, shows its hint
# whole on the real screen: the coloured box inside the page, its white text inside
# the box.
. "$(dirname "$0")/lib.sh"

e2e_start_x 800x600x24
app_start "$E2E_TMP/stdout" "$E2E_BIN"
find_main_window
main=$MAIN

coproc JUDGE { python3 "$(dirname "$0")/hint_pixels.py"; }

# The verdict on the page in front (see hint_pixels.py). A cut hint may be a repaint
# caught halfway, so it counts once it is seen three times in a row.
judge_front_page()
{
    local tries=0 shot=$E2E_TMP/front.ppm
    while :; do
        sleep 0.2
        import -window "$main" -depth 8 "ppm:$shot" || fail "no screenshot of the main window"
        echo "$shot" >&"${JUDGE[1]}"
        read -r -u "${JUDGE[0]}" VERDICT || fail "the pixel judge ended"
        [[ $VERDICT == 1* ]] && [ $((tries += 1)) -lt 3 ] || break
    done
}

# The tabs are as wide as their texts: walk along the tab row, clicking, until each
# countdown page has come to the front.
seen=" "
for x in $(seq 6 24 400); do
    click_in_window "$main" "$x" 13
    judge_front_page
    case $VERDICT in
    2) ;;
    "0 "*)
        colour=${VERDICT#0 }
        if [[ $seen != *" $colour "* ]]; then
            seen+="$colour "
            log "tab clicked at x=$x: the $colour hint is whole"
            convert "$E2E_TMP/front.ppm" "$E2E_ARTEFACTS/e2e-hint-$colour.png"
        fi
        ;;
    *) fail "tab clicked at x=$x: ${VERDICT#? }" ;;
    esac
    [[ $seen == *" green "* && $seen == *" blue "* && $seen == *" red "* ]] && break
done
for colour in green blue red; do
    [[ $seen == *" $colour "* ]] || fail "no page with the $colour hint came to the front (seen:$seen)"
done
