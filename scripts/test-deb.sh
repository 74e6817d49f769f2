#!/usr/bin/env bash
# The Debian package as a learner's machine gets it, run from its own files alone.
#
#   scripts/test-deb.sh [PACKAGE.deb]     (make deb-test builds it first; the default
#                                          is build-deb/salescourse_*.deb)
#
# lintian reports nothing on the package; `dpkg -x` unpacks it into a private root
# in a temporary folder (nothing on this machine is installed or changed); then, in
# a mount namespace of its own where the source tree, the build folder and any
# installed copy are hidden under empty folders, the unpacked program prints its
# version, plays the demo walkthrough headless from the unpacked demo course, writes
# the web site and the SCORM package with the unpacked web player, finds its data
# through a link to it, and `man -l` reads its manual page, which names every
# command and option the program has.
set -euo pipefail

fail() {
  echo "test-deb: $*" >&2
  exit 1
}

# In the namespace: everything below runs from $work/root alone.
if [ "${1:-}" = --inside ]; then
  work="$2" version="$3"
  shift 3
  for hidden in "$@"; do
    [ -e "$hidden" ] || continue
    mount -t tmpfs -o mode=0755 none "$hidden" || fail "cannot hide $hidden"
    [ -z "$(ls -A "$hidden")" ] || fail "$hidden is still in sight"
  done
  root="$work/root"
  bin="$root/usr/bin/salescourse"
  demo="$root/usr/share/salescourse/courses/demo"
  player="$root/usr/share/salescourse/player"
  mkdir -p "$work/home" "$work/tmp" "$work/bin"
  # The program's environment is its own: none of the caller's terminal, display or folders.
  run() { env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 TMPDIR="$work/tmp" "$@"; }

  # --version: the name and the package's version (with the commit where it was built from git).
  out="$(run "$bin" --version)" || fail "--version exits $?"
  [[ "$out" =~ ^salescourse\ ${version//./\\.}(\ \(git\ [0-9a-f]+\))?$ ]] || fail "--version printed: $out"

  # The demo walkthrough from the unpacked demo course, as a learner types it.
  status=0
  run "$bin" play "$demo" --frontend headless --restart --state-dir "$work/state" --keys-file "$work/keys.txt" \
    --snap-dir "$work/snaps" --screen-out "$work/end.json" >"$work/play.out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the walkthrough exits $status: $(cat "$work/play.out")"
  grep -Eq '"ended": *"course-ended"' "$work/end.json" || fail "the walkthrough did not end the course: $(head -c 400 "$work/end.json")"
  grep -Eq '"program": *"exit"' "$work/end.json" || fail "the walkthrough did not end at exit"
  grep -q '"Dana Reyes"' "$work/end.json" || fail "the walkthrough's names are not in the course state"

  # Through a link to the program and without a course named: the program finds the
  # demo beside its own real file, not beside the link.
  ln -s "$bin" "$work/bin/salescourse"
  for how in linked named; do
    course=()
    if [ "$how" = named ]; then course=("$demo"); fi
    run "$work/bin/salescourse" play "${course[@]}" --frontend headless --state-dir "$work/state-$how" \
      --keys '{Space}' --screen-out "$work/$how.json" >"$work/$how.out" 2>&1 || fail "play ($how) exits $?: $(cat "$work/$how.out")"
  done
  cmp -s "$work/linked.json" "$work/named.json" || fail "the program through a link plays another course than the unpacked demo"

  # The web site with the unpacked player (found beside the program), and the SCORM package.
  run "$work/bin/salescourse" web "$demo" -o "$work/site" >"$work/web.out" 2>&1 || fail "web exits $?: $(cat "$work/web.out")"
  for file in "$player"/*; do
    cmp -s "$file" "$work/site/$(basename "$file")" || fail "the site's $(basename "$file") is not the installed player's"
  done
  cmp -s "$demo/LESSON.SCR" "$work/site/course/LESSON.SCR" || fail "the site has not the demo's lesson script"
  [ -s "$work/site/course/files.json" ] || fail "the site has no course/files.json"
  run "$bin" package "$demo" -o "$work/demo.zip" --scorm 2004 >"$work/package.out" 2>&1 ||
    fail "package exits $?: $(cat "$work/package.out")"
  listing="$(unzip -Z1 "$work/demo.zip")"
  for entry in imsmanifest.xml index.html salescourse.js salescourse.wasm salescourse-jspi.js salescourse-jspi.wasm \
      course/LESSON.SCR course/files.json; do
    grep -qx "$entry" <<<"$listing" || fail "the package has no $entry"
  done

  # The manual page: read by man without a warning, naming every command and option.
  page="$root/usr/share/man/man1/salescourse.1.gz"
  run MANWIDTH=200 man --warnings --nh --nj -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l exits $?"
  [ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
    grep -qx "$section" "$work/man.txt" || fail "the manual page has no $section"
  done
  commands="$(run "$bin" --help | awk '/^Subcommands:/ { on = 1; next } on && NF { print $1 }')"
  [ -n "$commands" ] || fail "--help lists no commands"
  for command in $commands; do
    grep -Eq "^ +$command( |$)" "$work/man.txt" || fail "the manual page does not describe $command"
    for option in $(run "$bin" "$command" --help | grep -Eo -- '(^| |,)--?[a-z][a-z-]*' | tr -d ' ,' | sort -u); do
      grep -q -- "$option" "$work/man.txt" || fail "the manual page does not name $command $option"
    done
  done
  for status in 0 1 2 3; do
    grep -Eq "^ +$status( |$)" "$work/man.txt" || fail "the manual page does not give exit status $status"
  done
  exit 0
fi

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
deb="${1:-}"
if [ -z "$deb" ]; then
  for deb in "$source_dir"/build-deb/salescourse_*.deb; do break; done
fi
[ -f "$deb" ] || fail "no package ${deb:+$deb }(make deb makes one)"
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
case "$work/" in
  "$source_dir"/* | "$(dirname "$deb")"/*) fail "the temporary folder $work must be outside the source and build trees" ;;
esac

# lintian: no error and no warning.
lintian --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings on $deb"

# The control fields: the screen fonts and the PDF font read at run time are named
# besides the libraries dpkg-shlibdeps found.
version="$(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
for package in console-data fonts-dejavu-core libc6 libsdl2-2.0-0; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends names no $package: $depends"
done

dpkg -x "$deb" "$work/root"
root="$work/root"
for size in 48 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x$size/apps/salescourse.png"
  [ -f "$icon" ] || fail "no ${size}x$size icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r -a header < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(((header[0] << 24) | (header[1] << 16) | (header[2] << 8) | header[3]))
  height=$(((header[4] << 24) | (header[5] << 16) | (header[6] << 8) | header[7]))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "the ${size}x$size icon is ${width}x$height"
done
desktop-file-validate "$root/usr/share/applications/salescourse.desktop" || fail "the desktop entry is not valid"

# The walkthrough's keys, read now: the source tree is hidden from the run.
for lesson in 0 1 2 3 4 5 6; do cat "$source_dir/tests/demo/screen/$lesson.keys"; done >"$work/keys.txt"
cp "$0" "$work/test-deb.sh"

hidden=("$source_dir" "$(dirname "$deb")" /usr/share/salescourse /usr/local/share/salescourse)
unshare --user --map-root-user --mount bash "$work/test-deb.sh" --inside "$work" "$version" "${hidden[@]}" ||
  fail "the unpacked package failed (above)"
echo "test-deb: $(basename "$deb"): lintian clean; version, walkthrough, web, package and manual page from the unpacked root alone"
