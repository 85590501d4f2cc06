#!/bin/sh
# tests/win32_window.sh HISTODBF_EXE WINE LINUX_HIS2DBF WORK_FOLDER
# HisToDbf.exe as a person uses it, under Wine on the X display in $DISPLAY
# (an Xvfb without a window manager): a click on the button, a history
# file's name typed into the open dialog, a name without extension into the
# save dialog; the table must equal the Linux converter's and the closing
# message box must be captioned "Histodbf". Leaves window.png (the window as
# it opens) in WORK_FOLDER.
set -e
exe=$1 wine=$2 his2dbf=$3 work=$4
caption='無紙紀錄儀HIS轉DBF轉檔程式'

rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
cp examples/sample.HIS "$work/in.HIS"
"$his2dbf" -q "$work/in.HIS" "$work/linux.dbf"
. "$(dirname "$0")/wine_x11.sh"

"$wine" "$exe" 2>/dev/null &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT
form=$(wait_for "^$caption\$")
# The pointer off the button, so no edge is drawn; the first paint settled.
xdotool mousemove 0 0
sleep 1
import -window "$form" "$work/window.png"
size=$(identify -format '%wx%h' "$work/window.png")
[ "$size" = 237x178 ] || { echo "win32_window: the window's client area is $size, not 237x178" >&2; exit 1; }

xdotool mousemove --window "$form" 110 80 click 1
wait_for '^Please Select the HIS File$' >/dev/null
sleep 0.5
xdotool type "$(windows_name "$work/in.HIS")" 2>/dev/null
xdotool key Return 2>/dev/null
wait_for '^Please Input the output DBF file name$' >/dev/null
sleep 0.5
xdotool type "$(windows_name "$work/out")" 2>/dev/null
xdotool key Return 2>/dev/null
box=$(wait_for '^Histodbf$')
cmp "$work/linux.dbf" "$work/out.dbf"
[ ! -e "$work/Buffer.dump" ] || { echo "win32_window: Buffer.dump left behind" >&2; exit 1; }
xdotool key --window "$box" Return 2>/dev/null || true
echo "HisToDbf.exe: a click converted the sample like the Linux converter; the box was captioned Histodbf"
