# Sourced by the scripts that drive Windows programs under Wine on an X
# display (an Xvfb without a window manager), with xdotool.

# Wine shows the Linux root as drive Z:.
windows_name() { printf 'Z:%s' "$1" | tr / '\\'; }

# Waits up to 30 s for a window whose name matches $1; prints its id.
wait_for() {
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  echo "$(basename "$0" .sh): no window named '$1' appeared" >&2
  return 1
}
