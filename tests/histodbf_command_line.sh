#!/bin/sh
# tests/histodbf_command_line.sh HISTODBF VERSION
# The window program's --version and --help print and exit 0 with no
# display at all; an unknown option is a usage error, exit status 2, told on
# standard error. None of them opens a window.
histodbf=$1 version=$2
failed=0
fail() { echo "histodbf_command_line: $*" >&2; failed=1; }
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

out=$(headless "$histodbf" --version 2>&1) || fail "--version ended with status $?: $out"
[ "$out" = "HisToDbf $version" ] || fail "--version printed '$out'"
out=$(headless "$histodbf" --help 2>&1) || fail "--help ended with status $?: $out"
printf '%s\n' "$out" | head -n 1 | grep -qx 'Usage: HisToDbf \[FILE.HIS\]' || fail "--help printed '$out'"
out=$(headless "$histodbf" run.HIS --version 2>&1) || fail "a file and --version ended with status $?"
[ "$out" = "HisToDbf $version" ] || fail "a file and --version printed '$out'"

# Where the program is built, it finds the catalogue built beside it, as an
# installed one finds the installed one.
if locale -a 2>/dev/null | grep -qix 'zh_TW.utf-\?8'; then
  out=$(LANGUAGE= LC_ALL=zh_TW.UTF-8 headless "$histodbf" --help 2>&1) || fail "--help in zh_TW ended with status $?"
  printf '%s\n' "$out" | head -n 1 | grep -qx '用法：HisToDbf \[檔案.HIS\]' || fail "--help in zh_TW printed '$out'"
fi

# Qt's own options are Qt's: after them, --version is still answered.
out=$(QT_QPA_PLATFORM=offscreen "$histodbf" -reverse --version 2>/dev/null) || fail "-reverse --version ended with status $?"
[ "$out" = "HisToDbf $version" ] || fail "-reverse --version printed '$out'"

status=0
err=$(QT_QPA_PLATFORM=offscreen "$histodbf" --verison 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status, not 2"
printf '%s\n' "$err" | grep -qF "HisToDbf: unknown option '--verison'" || fail "an unknown option said '$err'"
exit "$failed"
