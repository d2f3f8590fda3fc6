#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes, from the window under Xvfb at 96 DPI and Italian regional settings:
#   docs/screenshot.png            after typing 50 0 50 0 into Re(Ze), Im(Ze),
#                                  Re(ZL), Im(ZL) and clicking both buttons
#   docs/screenshot-unbounded.png  after a search with Im(z12) = -6.82, a
#                                  two-port with K < 1 (no finite maximum)
#   docs/screenshot-chooser.png    the frequency chooser of docs/amplificatore.s2p
#   docs/screenshot-chooser-smith.png  the same at 1.5 GHz, its "Carta di Smith" tab
#   docs/screenshot-chooser-circles.png  the same at 4 GHz, potentially unstable,
#                                  with its stability circles
#   docs/screenshot-chooser-noise.png  the chooser of docs/transistore-rumore.s2p at
#                                  1 GHz, its Smith tab: stability and noise circles
#   docs/screenshot-imported.png   the z of docs/amplificatore.s2p at 1 GHz, after a search
#   docs/screenshot-sweep-smith.png  the sweep's own window after the start-up
#                                  search, its "Carta di Smith" tab
#   docs/screenshot-matching.png   "Rete di adattamento" for that file at 1 GHz, with E24 values
#   docs/screenshot-matching-smith.png  the same, its "Carta di Smith" tab
#   docs/screenshot-amplifier.png  the same with Rg = 50: the amplifier, stable at 1 GHz
#   docs/screenshot-amplifier-unstable.png  the same at 3 GHz, potentially unstable
#   docs/screenshot-matching-parts.png  "Rete di adattamento" for docs/transistore-rumore.s2p
#                                  at 1.8 GHz, where the load's Q is 10, with E24 values,
#                                  QL = 40, QC = 200 and Q della rete = 5, the table
#                                  scrolled to its last column (on a 1920 x 1080 screen)
#   docs/screenshot-matching-pi-t.png  the same with Q della rete = 15: the Pi and T
#                                  networks listed, the first Pi selected, its Smith tab
#   scripts/screenshot.sh [BUILD_DIR] [SHOT...]   (default: builds the release
#                                  preset and takes every shot; a SHOT is a name
#                                  above without "docs/screenshot-" and ".png",
#                                  "default" for docs/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == --in-xvfb ]]; then
    program=$2
    output=$3
    case=$4
    export QT_FONT_DPI=96 QT_SCALE_FACTOR=1 LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8
    unset QT_QPA_PLATFORM
    case "$case" in
    chooser | chooser-smith | chooser-circles) "$program" docs/amplificatore.s2p & ;;
    chooser-noise) "$program" docs/transistore-rumore.s2p & ;;
    imported | matching | matching-smith | amplifier)
        "$program" --frequency 1GHz docs/amplificatore.s2p &
        ;;
    amplifier-unstable) "$program" --frequency 3GHz docs/amplificatore.s2p & ;;
    matching-parts | matching-pi-t)
        "$program" --frequency 1.8GHz docs/transistore-rumore.s2p &
        ;;
    *) "$program" & ;;
    esac
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    window=$(timeout 20 xdotool search --sync --onlyvisible --name \
        '^Massima potenza ottenibile da un quadripolo$' | head -n 1)
    sleep 1
    if [[ "$case" == chooser* ]]; then
        chooser=$(timeout 20 xdotool search --sync --onlyvisible --name \
            '^Scegli la frequenza$' | head -n 1)
        sleep 1
        # Down to 1.5 GHz: the marker leaves the first row; for the circles,
        # on to 4 GHz.
        downs=2
        [[ "$case" == chooser-circles ]] && downs=7
        [[ "$case" == chooser-noise ]] && downs=5
        for _ in $(seq "$downs"); do xdotool key --window "$chooser" Down; done
        if [[ "$case" != chooser ]]; then
            # Tab to the tabs, Right to the chart, back to the table.
            xdotool key --window "$chooser" Tab Right shift+Tab
        fi
        sleep 1
        import -window "$chooser" "$output"
        exit 0
    fi
    # Client-area pixels: the middle of each box and button.
    click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
    if [[ "$case" == matching* || "$case" == amplifier* ]]; then
        click 828 444 # MatchingButton
        dialog=$(timeout 20 xdotool search --sync --onlyvisible --name \
            '^Rete di adattamento$' | head -n 1)
        sleep 1
        if [[ "$case" == amplifier* ]]; then
            # From the frequency past R0 to Rg, 50 there, then on to "Valori".
            xdotool key Tab Tab
            xdotool type --delay 50 50
            xdotool key Tab Down Down Down
        else
            # From the frequency past R0 and Rg to "Valori", then down to E24.
            xdotool key Tab Tab Tab Down Down Down
        fi
        if [[ "$case" == matching-smith ]]; then
            # On through the second row, the five values and the table to
            # the tab bar, then the next tab.
            sleep 0.5
            xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Right
        elif [[ "$case" == matching-parts ]]; then
            # The parts' Q and the network's, then through "Valori scelti"
            # and the five values to the table, and its last column.
            for q in 40 200 5; do
                xdotool key Tab
                xdotool type --delay 50 "$q"
            done
            sleep 0.5
            xdotool key Tab Tab Tab Tab Tab Tab Tab End
        elif [[ "$case" == matching-pi-t ]]; then
            # The same Q, then to the table's fifth row, the first Pi, and on
            # to the tab bar and the chart.
            for q in 40 200 15; do
                xdotool key Tab
                xdotool type --delay 50 "$q"
            done
            sleep 0.5
            xdotool key Tab Tab Tab Tab Tab Tab Tab Down Down Down Down Tab Right
        fi
        xdotool mousemove 1270 1010
        sleep 1
        import -window "$dialog" "$output"
        exit 0
    fi
    if [[ "$case" == imported ]]; then
        :
    elif [[ "$case" == default || "$case" == sweep-smith ]]; then
        for position in "156 337:50" "380 337:0" "604 337:50" "828 337:0"; do
            click ${position%%:*}
            xdotool type --delay 50 "${position##*:}"
        done
        click 112 460 # Command1
    else
        click 828 257 # Text4, Im(z12)
        xdotool key ctrl+a
        xdotool type --delay 50 -- "-6.82"
    fi
    click 400 585 # Command2
    xdotool mousemove 1270 1010 # off the window: no hover, no tooltip
    sleep 1
    if [[ "$case" == sweep-smith ]]; then
        # The plot's menu, its last entry "Apri in una finestra", then the second tab.
        xdotool mousemove --window "$window" 806 120 click 3
        sleep 0.5
        xdotool key Up Return
        own=$(timeout 20 xdotool search --sync --onlyvisible --name \
            '^Potenza sul carico in funzione di Im\(Ze\)$' | head -n 1)
        sleep 1
        xdotool key --window "$own" ctrl+Tab
        xdotool mousemove 1270 1010
        sleep 1
        import -window "$own" "$output"
        exit 0
    fi
    import -window "$window" "$output"
    exit 0
fi

# Xvfb, xdotool and ImageMagick, with what every build needs.
bash scripts/install-deps.sh screenshot
if [[ $# -ge 1 ]]; then
    build=$1
    shift
else
    cmake --preset release -DBUILD_TESTING=OFF >/dev/null
    cmake --build --preset release
    build=build/release
fi
mkdir -p docs
shots=(default:docs/screenshot.png unbounded:docs/screenshot-unbounded.png
    chooser:docs/screenshot-chooser.png chooser-smith:docs/screenshot-chooser-smith.png
    chooser-circles:docs/screenshot-chooser-circles.png
    chooser-noise:docs/screenshot-chooser-noise.png
    imported:docs/screenshot-imported.png sweep-smith:docs/screenshot-sweep-smith.png
    matching:docs/screenshot-matching.png matching-smith:docs/screenshot-matching-smith.png
    amplifier:docs/screenshot-amplifier.png
    amplifier-unstable:docs/screenshot-amplifier-unstable.png
    matching-parts:docs/screenshot-matching-parts.png
    matching-pi-t:docs/screenshot-matching-pi-t.png)
if [[ $# -ge 1 ]]; then
    wanted=()
    unknown=()
    for name in "$@"; do
        found=0
        for shot in "${shots[@]}"; do
            [[ "${shot%%:*}" == "$name" ]] && wanted+=("$shot") && found=1
        done
        ((found)) || unknown+=("$name")
    done
    # A mistyped name would otherwise take nothing and still succeed.
    if [[ ${#unknown[@]} -gt 0 ]]; then
        echo "unknown shot: ${unknown[*]}" >&2
        exit 2
    fi
    shots=("${wanted[@]}")
fi
for shot in "${shots[@]}"; do
    # The parts' table is wide: a wider screen for its shot.
    screen=1280x1024
    [[ "${shot%%:*}" == matching-parts || "${shot%%:*}" == matching-pi-t ]] && screen=1920x1080
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
        bash "$0" --in-xvfb "$build/app/trevalo1" "${shot#*:}" "${shot%%:*}"
    echo "wrote ${shot#*:}"
done
