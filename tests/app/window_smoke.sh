#!/usr/bin/env bash
# The window under Xvfb with a temporary HOME (WebKit's caches stay out of the real one): it must
# open, its page must report ready through the bridge, and it must close cleanly, leaving a
# screenshot in the artefacts folder and its saved geometry in the data directory.
# Usage: window_smoke.sh OXBEL ARTIFACTS_DIR
set -euo pipefail
oxbel="$1"
artifacts="$2"
mkdir -p "$artifacts"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
screenshot="$artifacts/window.png"
rm -f "$screenshot"

HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
  timeout 90 xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$oxbel" --data-dir "$scratch/data" --smoke-test "$screenshot"

test -s "$screenshot" || { echo "no screenshot at $screenshot"; exit 1; }
[ "$(head -c 8 "$screenshot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "not a PNG"; exit 1; }
grep -q '"width":1280,"height":820' "$scratch/data/window-state.json" ||
  { echo "window state not saved:"; cat "$scratch/data/window-state.json"; exit 1; }
echo "window smoke test passed; screenshot: $screenshot"
