#!/bin/sh
# tests/win32_window.sh HISTODBF_EXE WINE LINUX_HIS2DBF WORK_FOLDER
# HisToDbf.exe as a person uses it, under Wine on the X display in $DISPLAY
# (an Xvfb without a window manager): a click on the button, a history
# file's name typed into the open dialog, a name without extension into the
# save dialog; the table must equal the Linux converter's and the closing
# message box must be captioned "Histodbf"; a file named on the command line
# goes to the save dialog and its last box takes a Return. Leaves window.png
# (the window as it opens) in WORK_FOLDER.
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
kill $program 2>/dev/null || true
echo "HisToDbf.exe: a click converted the sample like the Linux converter; the box was captioned Histodbf"

# --version and --help print where they were asked, and exit; an unknown
# option is a usage error. No window comes up for them.
version=$("$his2dbf" --version | sed 's/^his2dbf //')
[ "$("$wine" "$exe" --version | tr -d '\r')" = "HisToDbf $version" ] || { echo "win32_window: --version printed something else" >&2; exit 1; }
"$wine" "$exe" --help | tr -d '\r' | head -n 1 | grep -qx 'Usage: HisToDbf \[FILE.HIS\]' \
  || { echo "win32_window: --help printed no usage" >&2; exit 1; }
status=0
"$wine" "$exe" --verison 2>"$work/usage.txt" || status=$?
[ "$status" -eq 2 ] && grep -qF "unknown option '--verison'" "$work/usage.txt" \
  || { echo "win32_window: an unknown option ended with $status: $(cat "$work/usage.txt")" >&2; exit 1; }
# Without a standard output or a console to print to, a message box says it.
"$wine" "$exe" --version >&- 2>&- &
program=$!
box=$(wait_for '^Histodbf$')
xdotool key --window "$box" Return 2>/dev/null || true
wait $program || { echo "win32_window: --version in a box ended with status $?" >&2; exit 1; }

# A history file named on the command line that does not exist is said so
# at once: the message box comes, the save dialog does not.
"$wine" "$exe" "$(windows_name "$work/missing.HIS")" 2>/dev/null &
program=$!
box=$(wait_for '^Histodbf$')
if xdotool search --onlyvisible --name '^Please Input the output DBF file name$' >/dev/null 2>&1; then
  echo "win32_window: a missing history file went on to the save dialog" >&2; exit 1
fi
xdotool key --window "$box" Return 2>/dev/null || true
kill $program 2>/dev/null || true
wait $program 2>/dev/null || true
echo "HisToDbf.exe: --version, --help and an unknown option printed; a missing file's message came before any dialog"

# A history file named on the command line: the save dialog, then the last
# message box has the keyboard, so a plain Return (to whatever window has
# the focus) closes it.
"$wine" "$exe" "$(windows_name "$work/in.HIS")" 2>/dev/null &
program=$!
wait_for '^Please Input the output DBF file name$' >/dev/null
sleep 0.5
xdotool type "$(windows_name "$work/named")" 2>/dev/null
xdotool key Return 2>/dev/null
wait_for '^Histodbf$' >/dev/null
sleep 0.5
cmp "$work/linux.dbf" "$work/named.dbf"
xdotool key Return 2>/dev/null
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Histodbf$' >/dev/null 2>&1 || break
  sleep 0.1
done
if xdotool search --onlyvisible --name '^Histodbf$' >/dev/null 2>&1; then
  echo "win32_window: the last message box of a file from the command line did not have the keyboard" >&2; exit 1
fi
kill $program 2>/dev/null || true
echo "HisToDbf.exe: a file from the command line was converted; its last message box had the keyboard"
