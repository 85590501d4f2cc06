#!/bin/sh
# tests/win32_installer_pages.sh WINE WINESERVER SETUP FOLDER
# The installer as a person clicks through it, under Wine (the prefix in
# $WINEPREFIX, the X display in $DISPLAY), each page known by the window's
# title: welcome, licence, folder, progress, finish; Cancel asks first, and
# "Run HisToDbf" on the last page starts the window program. Then the
# uninstaller's pages. For a Traditional-Chinese user the pages speak
# Chinese. FOLDER (a Windows path without spaces) is installed into and left
# empty.
set -e
wine=$1 wineserver=$2 setup=$3 folder=$4
. "$(dirname "$0")/wine_x11.sh"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
failed=0
fail() { echo "win32_installer_pages: $*" >&2; failed=1; }
# page TITLE: the installer's window shows the page of this title.
page() { wait_for "^$1\$" >/dev/null || fail "no page titled '$1'"; sleep 0.5; }

LC_ALL=C.UTF-8 "$wine" "$setup" 2>/dev/null &
page 'Welcome to HisToDbf Setup'
# Cancel asks whether to quit; No goes back to the page.
xdotool key Escape
sleep 1
[ "$(xdotool search --onlyvisible --name '^HisToDbf Setup$' 2>/dev/null | wc -l)" -ge 1 ] \
  || fail "Cancel quit without asking"
xdotool key n
page 'Welcome to HisToDbf Setup'
xdotool key Return
page 'HisToDbf Setup: License Agreement'
xdotool key Return
page 'HisToDbf Setup: Choose Install Location'
# The folder's field has the focus.
xdotool key ctrl+a
xdotool type "$folder"
xdotool key Return
page 'Completing HisToDbf Setup'
# Finish with "Run HisToDbf" ticked starts the window program.
xdotool key Return
wait_for '^無紙紀錄儀HIS轉DBF轉檔程式$' >/dev/null || fail "Run HisToDbf did not start the window program"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w

LC_ALL=C.UTF-8 "$wine" "$folder\\uninstall.exe" 2>/dev/null &
page 'HisToDbf Uninstall: Uninstall HisToDbf'
xdotool key Return
page 'Completing HisToDbf Uninstall'
xdotool key Return
"$wineserver" -w

# In Chinese, and Cancel's question answered Yes quits.
LC_ALL=zh_TW.UTF-8 "$wine" "$setup" 2>/dev/null &
page '歡迎使用 HisToDbf 安裝精靈'
xdotool key Return
page 'HisToDbf 安裝: 授權協議'
xdotool key Escape
sleep 1
xdotool key Return
"$wineserver" -w
exit "$failed"
