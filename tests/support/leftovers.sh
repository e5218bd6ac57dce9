#!/usr/bin/env bash
# The suite's temporary folder: `setup DIR` makes it fresh before the first test, `check DIR` fails
# after the last one if anything of the tests is left, there or in /tmp.
#
# Every test runs with TMPDIR=DIR, so a test that cleans up after itself leaves DIR empty. /tmp is
# looked at for what ignores TMPDIR: folders named like the tests' own (mirelto-*), and the lock
# files and sockets of X servers, which Xvfb always puts there. Only what appeared during the run
# counts (newer than DIR.start): a developer's own display, or an older run, is no business of this
# check. A lock whose process is gone, or a socket nobody listens on, is a server that was not ended.
set -u
mode=$1 dir=$2
start="$dir.start"

# Mount points at or under the folder: a file system mounted there keeps it from being removed.
mounts_under() {
  awk -v d="$1" '$5 == d || index($5, d "/") == 1 { print $5 }' /proc/self/mountinfo
}

unmount_all() {
  local point status=0
  for point in $(mounts_under "$1" | sort -r); do
    echo "a file system is mounted in the tests' temporary folder: $point"
    fusermount3 -u -z "$point" 2>/dev/null || fusermount -u -z "$point" 2>/dev/null ||
      umount -l "$point" || echo "  and it could not be unmounted"
    status=1
  done
  return $status
}

case $mode in
  setup)
    status=0
    [ -d "$dir" ] && { unmount_all "$dir" || status=1; }
    rm -rf "$dir" && mkdir -p "$dir" && touch "$start" || exit 1
    exit $status
    ;;
  check)
    status=0
    unmount_all "$dir" || status=1
    left=$(find "$dir" -mindepth 1 -maxdepth 1 2>/dev/null)
    if [ -n "$left" ]; then
      echo "the tests left this in their temporary folder $dir:"
      find "$dir" -mindepth 1 -maxdepth 3 | head -40 | sed 's/^/  /'
      status=1
    fi
    if [ ! -e "$start" ]; then
      echo "no $start: the setup did not run"
      exit 1
    fi
    left=$(find /tmp -maxdepth 1 -name 'mirelto-*' -newer "$start" 2>/dev/null)
    if [ -n "$left" ]; then
      echo "the tests left this in /tmp, though their TMPDIR is $dir:"
      echo "$left" | sed 's/^/  /'
      status=1
    fi
    for lock in $(find /tmp -maxdepth 1 -name '.X*-lock' -newer "$start" 2>/dev/null); do
      pid=$(tr -d ' \n' <"$lock" 2>/dev/null) || continue
      if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
        echo "an X server's lock file was left behind: $lock (process $pid has ended)"
        status=1
      fi
    done
    # Listening sockets, from the kernel's table: flags __SO_ACCEPTCON, the path last.
    listening=$(awk '$4 == "00010000" { print $8 }' /proc/net/unix)
    for socket in $(find /tmp/.X11-unix -maxdepth 1 -name 'X*' -newer "$start" 2>/dev/null); do
      if ! grep -qxF "$socket" <<<"$listening"; then
        echo "an X server's socket was left behind: $socket (no server listens on it)"
        status=1
      fi
    done
    [ $status -eq 0 ] && echo "nothing left behind"
    exit $status
    ;;
esac
echo "usage: leftovers.sh setup|check DIR" >&2
exit 2
