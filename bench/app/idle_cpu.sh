#!/usr/bin/env bash
# Processor use of the game idling on the menu under a private Xvfb server: the game's own user and
# system time over a measuring window, as a share of one core, with the frame rate it reported.
#   idle_cpu.sh GAME [SECONDS] [VAR=value ...]   (for example SDL_RENDER_DRIVER=software)
# SIZE=WxH in the caller's environment sets the window size (default 900x760).
set -euo pipefail
game=$1; shift
seconds=${1:-10}; [ $# -gt 0 ] && shift
work=$(mktemp -d)
trap 'kill "$gpid" "$xpid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -1 "$work/display")"
if [ -n "${SIZE:-}" ]; then
  mkdir -p "$work/data/Mirelto"
  printf '{"windowW":%d,"windowH":%d}' "${SIZE%x*}" "${SIZE#*x}" >"$work/data/Mirelto/settings.json"
fi
env DISPLAY="$display" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy MIRELTO_STATS=1 "$@" \
  "$game" >"$work/out" 2>"$work/err" &
gpid=$!
sleep 3  # start-up and the first textures are not the idle menu
ticks() { awk '{print $14 + $15}' "/proc/$gpid/stat"; }
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
video=$(head -1 "$work/out")
fps=$(grep '^\[stats\]' "$work/err" | tail -3 | awk '{s += $2; n++} END {if (n) printf "%.0f", s / n}')
awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" -v fps="$fps" -v video="$video" \
  'BEGIN {printf "%s\nCPU %.1f %% of one core over %.1f s, %s fps\n", video, 100 * t / hz / (b - a), b - a, fps}'
