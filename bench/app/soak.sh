#!/usr/bin/env bash
# Soak run of the real game under a private Xvfb server, resident memory sampled as it goes.
#   soak.sh demo GAME SECONDS        the idle menu's demonstration, over and over
#   soak.sh solver GAME LEVELS       a new game played by the free solver through LEVELS levels,
#                                    the won screen's next-level button clicked after each
# Prints "seconds,levels won,VmRSS kB" samples every 10 s, then the peak, the exit status after
# SIGTERM and any sanitizer report found on standard error. Window 1920x1080.
set -euo pipefail
mode=$1 game=$2 amount=$3
work=$(mktemp -d)
gpid= xpid=
trap '[ -n "$gpid" ] && kill "$gpid" 2>/dev/null; [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1940x1140x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
mkdir -p "$work/data/Mirelto"
echo '{"windowW":1920,"windowH":1080}' >"$work/data/Mirelto/settings.json"
# Leak checking stays off: D-Bus keeps memory after SDL_Quit through libraries SDL has unloaded.
env XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy MIRELTO_DEBUG=1 MIRELTO_AUTOPLAY=1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$game" >"$work/out" 2>"$work/err" &
gpid=$!

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Mirelto$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; cat "$work/err"; exit 1; }
sleep 2
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
count() { grep -c "$1" "$work/err" || true; }

# Button centres at 1920x1080 (u = 6.75, landscape): the menu's new game, and the won screen's
# next level, lower on the levels that bring a trophy.
[ "$mode" = solver ] && click 960 494

start=$(date +%s)
started=0 won=0 next=0 last=0
while kill -0 "$gpid" 2>/dev/null; do
  now=$(($(date +%s) - start))
  if [ "$mode" = solver ]; then
    n=$(count '^\[mirelto\] Level [0-9]*:')
    if [ "$n" -gt "$started" ]; then
      started=$n
      xdotool windowfocus --sync "$window" key --clearmodifiers a
    fi
    won=$(count '^\[mirelto\] gewonnen')
    if [ "$won" -ge "$amount" ]; then break; fi
    if [ "$won" -gt "$next" ]; then
      next=$won
      level=$(grep '^\[mirelto\] gewonnen' "$work/err" | tail -1 | awk '{print $4}')
      sleep 0.5
      if [ $((level % 10)) -eq 0 ]; then click 960 707; else click 960 631; fi
    fi
    if grep -q '^\[mirelto\] verloren' "$work/err"; then echo "a level was lost"; break; fi
  elif [ "$now" -ge "$amount" ]; then
    break
  fi
  if [ $((now / 10)) -ge "$last" ]; then
    echo "$now,$won,$(awk '/^VmRSS/ {print $2}' "/proc/$gpid/status")"
    last=$((now / 10 + 1))
  fi
  sleep 0.2
done
echo "peak VmHWM $(awk '/^VmHWM/ {print $2}' "/proc/$gpid/status") kB after $(($(date +%s) - start)) s," \
  "levels won $won, demonstrations $(count 'Vorfuehrung zu Ende')"
kill -TERM "$gpid"
set +e
wait "$gpid"
echo "exit status $?"
gpid=
grep -E 'ERROR: AddressSanitizer|runtime error:|LeakSanitizer|abgestuerzt' "$work/err" | head -5
grep -E '^\[(audio|gpu|store)\]' "$work/err" | sort | uniq -c | head -5
true
