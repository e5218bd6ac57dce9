#!/usr/bin/env bash
# The README's commands, taken from its code blocks, on a fresh copy of the sources.
#
# Usage: readme_commands.sh <source folder> <scratch folder>
#
# They run in the order that asks most of them: the install first, on nothing built, then the
# package, then the game (with --version, so no window opens); each must build what it needs,
# and after them a plain `cmake --build` of the game's folder must find nothing to do, so that
# none of them reconfigured the folder for the others. The test command is left out: it is the
# one running this.
set -euo pipefail
src=$1
work=$2
rm -rf "$work"
mkdir -p "$work/clone" "$work/home"
clone=$work/clone
log=$work/log

fail() {
  echo "FAILED: $*"
  [ -f "$log" ] && tail -n 40 "$log"
  exit 1
}

# A fresh clone: the sources without any build folder.
tar -C "$src" --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -C "$clone" -xf -

# Indented lines are the README's commands; a trailing "# ..." is a remark.
mapfile -t lines < <(sed -n 's/^    \([^ ].*\)$/\1/p' "$clone/README.md" | sed 's/[[:space:]]\+#.*$//')
first=() game=()
for c in "${lines[@]}"; do
  case $c in
    scripts/run-tests*) ;;
    scripts/run-game*) game+=("$c --version") ;;
    *) first+=("$c") ;;
  esac
done
printf '%s\n' "${first[@]}" | grep -q 'cmake --install' || fail "the README shows no install command"
printf '%s\n' "${first[@]}" | grep -q 'cpack' || fail "the README shows no packaging command"
[ ${#game[@]} -gt 0 ] || fail "the README shows no run command"

# ~ is a home of the test's own, so that the install lands in the scratch folder.
export HOME=$work/home
for c in "${first[@]}" "${game[@]}"; do
  echo "\$ $c"
  (cd "$clone" && bash -c "$c") >"$log" 2>&1 || fail "$c"
  tail -n 3 "$log"
done

# The game's command, the last one, printed its version: it was built and ran.
grep -q '^Mirelto ' "$log" || fail "the run command did not start the game"

# The install put the game where the README says, and man finds its page from the PATH.
[[ $("$HOME/.local/bin/mirelto" --version) == "Mirelto "* ]] || fail "the installed binary does not run"
[ -f "$HOME/.local/share/applications/org.mirelto.Mirelto.desktop" ] || fail "no menu entry"
[[ $(PATH=$HOME/.local/bin:$PATH man -w 6 mirelto) == "$HOME/.local/share/man/"* ]] \
  || fail "man 6 mirelto does not find the installed page"

# The package holds the game where Debian keeps games.
debs=("$clone"/build/game/mirelto_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "the packaging command made no package in build/game"
dpkg-deb -c "$deb" >"$log" && grep -q ' \./usr/games/mirelto$' "$log" \
  || fail "the package has no /usr/games/mirelto"

cmake --build "$clone/build/game" >"$log" 2>&1 || fail "cmake --build of the game's folder"
grep -q 'no work to do' "$log" || fail "the commands left the game's folder to be rebuilt"
echo "the README's commands work from a fresh copy"
rm -rf "$work"
