#!/bin/sh
# tests/win32_installer_language.sh WINE WINESERVER SETUP FOLDER VERSION
# The installer's language under Wine (the prefix in $WINEPREFIX, the X
# display in $DISPLAY): a Traditional-Chinese user's silent install writes
# Explorer's texts in Chinese and remembers the language, whose uninstaller
# then shows its Chinese pages even to an English user; a Simplified-Chinese
# user gets English. FOLDER (a Windows path without spaces) is left empty.
set -e
wine=$1 wineserver=$2 setup=$3 folder=$4 version=$5
. "$(dirname "$0")/wine_x11.sh"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
failed=0
fail() { echo "win32_installer_language: $*" >&2; failed=1; }

# A registry key as text.
key() {
  "$wine" reg export "$1" "$(windows_name "$WINEPREFIX/key.reg")" /y >/dev/null 2>&1 || true
  iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/key.reg" 2>/dev/null | tr -d '\r'
  rm -f "$WINEPREFIX/key.reg"
}
# install LOCALE TYPE VERB LANGUAGE-ID: a silent install by a user of LOCALE
# must name the file type TYPE, its verb VERB, and remember LANGUAGE-ID.
install() {
  LC_ALL=$1 "$wine" "$setup" /S "/D=$folder"
  "$wineserver" -w
  key 'HKLM\Software\Classes\his2dbf.HistoryFile' >"$WINEPREFIX/type.txt"
  grep -qxF "@=\"$2\"" "$WINEPREFIX/type.txt" || fail "LC_ALL=$1: the file type is not named \"$2\""
  grep -qxF "@=\"$3\"" "$WINEPREFIX/type.txt" || fail "LC_ALL=$1: the verb is not \"$3\""
  key 'HKLM\Software\his2dbf' | grep -qxF "\"Installer Language\"=\"$4\"" || fail "LC_ALL=$1: language $4 not remembered"
}
uninstall() {
  LC_ALL=C.UTF-8 "$wine" "$folder\\uninstall.exe" /S
  "$wineserver" -w
}

install zh_TW.UTF-8 "無紙紀錄儀歷史檔" "以 HisToDbf 開啟" 1028
# The uninstaller, started by an English user, speaks the installation's
# language: its window is captioned "<name> 解除安裝".
LC_ALL=C.UTF-8 "$wine" "$folder\\uninstall.exe" 2>/dev/null &
wait_for "^HisToDbf 解除安裝" >/dev/null || fail "the uninstaller did not show its Chinese pages"
"$wineserver" -k 2>/dev/null || true
uninstall

install zh_CN.UTF-8 "Chart recorder history file" "Open with HisToDbf" 1033
uninstall
exit "$failed"
