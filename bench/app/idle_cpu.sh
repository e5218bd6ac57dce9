#!/usr/bin/env bash
# Processor use of the game standing still under a private Xvfb server: the game's own user and
# system time over a measuring window, as a share of one core, for the whole process and for its
# main thread, with the frames it presented.
#   idle_cpu.sh GAME [SECONDS] [VAR=value ...]   (for example SDL_RENDER_DRIVER=software)
# In the caller's environment:
#   SIZE=WxH       window size (default 900x760); SIZE=full starts fullscreen on the whole screen
#   SCREEN=WxH     the X screen (default 1920x1080)
#   STATE=menu     the menu (default); level: level 1 open, pointer still; hidden: level 1 with its
#                  window unmapped; paused: level 1 paused; gameover: level 1 lost on time, after
#                  the game-over screen's animation; records: the records page over the menu's
#                  backdrop, reached from level 1 through its pause; start: as level, and the
#                  longest frame (update to present) of the [stats] seconds that hold the level's
#                  first second
set -euo pipefail
game=$1; shift
seconds=${1:-10}; [ $# -gt 0 ] && shift
state=${STATE:-menu}
screen=${SCREEN:-1920x1080}
work=$(mktemp -d)
gpid=""
trap '[ -n "$gpid" ] && kill "$gpid" 2>/dev/null; kill "$xpid" 2>/dev/null || true; wait 2>/dev/null || true; [ -n "${KEEP:-}" ] && cp "$work/err" "$KEEP"; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xpid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -1 "$work/display")"
mkdir -p "$work/data/Mirelto"
args=()
case "${SIZE:-}" in
  "") ;;
  full) args+=(--fullscreen) ;;
  *) printf '{"windowW":%d,"windowH":%d}' "${SIZE%x*}" "${SIZE#*x}" >"$work/data/Mirelto/settings.json" ;;
esac
# Measured on this private X server even inside a Wayland session, where the game would take Wayland.
env -u WAYLAND_DISPLAY DISPLAY="$display" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy MIRELTO_STATS=1 MIRELTO_DEBUG=1 MIRELTO_EVENTS="$work/events" "$@" \
  "$game" "${args[@]}" >"$work/out" 2>"$work/err" &
gpid=$!
export DISPLAY="$display"

window() { xdotool search --onlyvisible --pid "$gpid" 2>/dev/null | head -1; }
waitFor() {  # a line of the debug log (or of the file $3), up to $2 seconds
  for _ in $(seq $((10 * $2))); do grep -q "$1" "${3:-$work/err}" && return 0; sleep 0.1; done
  echo "idle_cpu: no '$1' within $2 s" >&2; exit 1
}
for _ in $(seq 100); do [ -n "$(window)" ] && break; sleep 0.1; done
sleep 3  # start-up and the first textures are not the idle screen
if [ "$state" != menu ]; then
  id=$(window)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  # NEW GAME sits at 42 % of the height plus 6 layout units (the unit is the smaller of W/280, H/160).
  u=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {a = w / 280; b = h / 160; print (a < b ? a : b)}')
  for _ in 1 2 3 4 5; do
    xdotool mousemove --window "$id" $((WIDTH / 2)) "$(awk -v h="$HEIGHT" -v u="$u" 'BEGIN {printf "%d", 0.42 * h + 6 * u}')" click 1
    sleep 0.5
    grep -q '\] Level 1:' "$work/err" && break
  done
  waitFor '\] Level 1:' 5
  xdotool mousemove --window "$id" 2 $((HEIGHT - 2))  # off the board, then still
  sleep 3  # the stones fly in
  case "$state" in
    level | start) ;;
    hidden) xdotool windowunmap "$id"; sleep 1 ;;
    paused) xdotool key --window "$id" space; sleep 1 ;;
    gameover) waitFor '\] verloren:' 120; sleep 4 ;;
    records) xdotool key --window "$id" space; sleep 1  # pause, QUIT to the menu, then RECORDS
      xdotool mousemove --window "$id" $((WIDTH / 2)) "$(awk -v h="$HEIGHT" -v u="$u" 'BEGIN {printf "%d", 0.58 * h + 7 * u}')" click 1; sleep 1
      # RECORDS is the middle of three in the row under CONTINUE, or the left of two without it
      # (a game that knows no CONTINUE); the middle of two is the gap between them.
      rowY=$(awk -v h="$HEIGHT" -v u="$u" 'BEGIN {printf "%d", 0.42 * h + 22.5 * u}')
      xdotool mousemove --window "$id" $((WIDTH / 2)) "$rowY" click 1; sleep 1
      grep -q '"name":"highscores"' "$work/events" ||
        xdotool mousemove --window "$id" "$(awk -v w="$WIDTH" -v u="$u" 'BEGIN {printf "%d", w / 2 - 16 * u}')" "$rowY" click 1
      waitFor '"name":"highscores"' 3 "$work/events"; sleep 2 ;;
    *) echo "idle_cpu: unknown STATE $state" >&2; exit 1 ;;
  esac
fi
ticks() { awk '{print $14 + $15}' "$1"; }
statLines() { grep -c '^\[stats\]' "$work/err" || true; }
threads() { for t in /proc/$gpid/task/*; do printf '%s %s\n' "$(cat "$t/comm")" "$(ticks "$t/stat")"; done | sort; }
[ -n "${THREADS:-}" ] && threads >"$work/threads0"
p0=$(statLines); t0=$(ticks "/proc/$gpid/stat"); m0=$(ticks "/proc/$gpid/task/$gpid/stat"); s0=$(date +%s.%N)
sleep "$seconds"
p1=$(statLines); t1=$(ticks "/proc/$gpid/stat"); m1=$(ticks "/proc/$gpid/task/$gpid/stat"); s1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
if [ -n "${THREADS:-}" ]; then
  threads >"$work/threads1"
  # Per thread name: ticks over the window as a share of one core.
  join <(awk '{a[$1] += $2} END {for (k in a) print k, a[k]}' "$work/threads0" | sort) \
       <(awk '{a[$1] += $2} END {for (k in a) print k, a[k]}' "$work/threads1" | sort) |
    awk -v hz="$hz" -v d="$seconds" '{printf "  thread %-16s %5.1f %%\n", $1, 100 * ($3 - $2) / hz / d}'
fi
video=$(head -1 "$work/out")
stats=$(grep '^\[stats\]' "$work/err" | tail -1)
# The [stats] lines of the window, one a second, count the presented frames.
p=$(grep '^\[stats\]' "$work/err" | sed -n "$((p0 + 1)),${p1}p" | awk '{s += $2; n++} END {printf "%.1f", n ? s / n : 0}')
awk -v t="$((t1 - t0))" -v m="$((m1 - m0))" -v hz="$hz" -v a="$s0" -v b="$s1" -v p="$p" \
  -v video="$video" -v state="$state" -v stats="$stats" \
  'BEGIN {d = b - a; printf "%s\n%s: CPU %.1f %% of one core, main thread %.1f %%, %s presents/s over %.1f s\nlast %s\n",
          video, state, 100 * t / hz / d, 100 * m / hz / d, p, d, stats}'
if [ "$state" = start ]; then
  # The first [stats] line after the level opened covers the second it opened in, the next one the
  # second after: between them, at least the level's first second.
  awk '/\] Level 1:/ {open = 1; next}
       open && /^\[stats\]/ && n < 2 {for (i = 1; i < NF; i++) if ($i == "längster") v = $(i + 1) + 0; if (v > m) m = v; n++}
       END {printf "start: longest frame %.1f ms in the %d [stats] seconds from the level opening on\n", m, n}' "$work/err"
fi
