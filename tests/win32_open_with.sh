#!/bin/sh
# tests/win32_open_with.sh WINE WINESERVER HISTORY_FILE TABLE
# Opens HISTORY_FILE as a double-click in Explorer does, through the shell's
# "open" verb and the file type registered for .HIS, under Wine on the X
# display in $DISPLAY (an Xvfb without a window manager). HisToDbf must come
# up with its save dialog; TABLE's name typed in must give the table. Ends
# the prefix's programs before it returns, while the display is still there.
set -e
wine=$1 wineserver=$2 history=$3 table=$4
. "$(dirname "$0")/wine_x11.sh"
trap '"$wineserver" -k 2>/dev/null || true' EXIT

# In the background: without a program for the type, Wine asks which one
# to take and waits.
"$wine" start /unix "$history" 2>/dev/null &
wait_for '^Please Input the output DBF file name$' >/dev/null \
  || { echo "win32_open_with: $history did not open in HisToDbf" >&2; exit 1; }
sleep 0.5
xdotool type "$(windows_name "$table")" 2>/dev/null
xdotool key Return 2>/dev/null
box=$(wait_for '^Histodbf$')
xdotool key --window "$box" Return 2>/dev/null || true
[ -f "$table" ] || { echo "win32_open_with: opening $history made no $table" >&2; exit 1; }
