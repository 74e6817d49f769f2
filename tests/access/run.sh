#!/usr/bin/env bash
# The page under a real screen reader: Orca over the web player in Chromium (not
# headless), on a private X server (Xvfb) and a private D-Bus session with its
# accessibility bus, speech through a speech-dispatcher of the test's own whose
# output module is the dummy one. The learner's keys are real X key events
# (xdotool, through XTest), which Orca sees as it sees a learner's. What Orca
# says comes from its debug log ("SPEECH OUTPUT"). tests/access/orca.js drives it.
#
#   tests/access/run.sh BUILD_DIR PLAYER_DIR
set -euo pipefail

build_dir="$(realpath "${1:?the native build folder}")"
player_dir="$(realpath "${2:?the web player folder}")"
here="$(cd "$(dirname "$0")" && pwd)"

work="$(mktemp -d "${TMPDIR:-/tmp}/salescourse-access-XXXXXX")"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  # ACCESS_KEEP=1 keeps the logs (Orca's debug log, speech-dispatcher's) for a look.
  if [ -n "${ACCESS_KEEP:-}" ]; then echo "the run's files: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/run" "$work/speechd/modules"
chmod 700 "$work/run"
# speech-dispatcher's own configuration: the dummy output only, no autospawned server.
cat >"$work/speechd/speechd.conf" <<'CONF'
LogLevel 3
DefaultModule dummy
AddModule "dummy" "sd_dummy" ""
DefaultLanguage "en"
CONF

# Orca writes its debug log line by line, so what it said is there as it says it.
mkdir -p "$work/home/.local/share/orca"
cat >"$work/home/.local/share/orca/orca-customizations.py" <<'PY'
import orca.debug
if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PY

# A display of its own: Xvfb picks a free number and writes it.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"

env -i PATH="/usr/bin:/bin" HOME="$work/home" LANG=C.UTF-8 DISPLAY="$display" \
  XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_DATA_HOME="$work/home/.local/share" TMPDIR="$work" GTK_A11Y=atspi NO_AT_BRIDGE=0 \
  SALESCOURSE_BUILD_DIR="$build_dir" SALESCOURSE_PLAYER_DIR="$player_dir" ACCESS_WORK="$work" \
  dbus-run-session -- bash -c '
    set -euo pipefail
    gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true
    gsettings set org.gnome.desktop.interface toolkit-accessibility true
    speech-dispatcher -s -t 0 -C "$ACCESS_WORK/speechd" -L "$ACCESS_WORK" >"$ACCESS_WORK/speechd.out" 2>&1 &
    node "'"$here"'/orca.js"
  '
