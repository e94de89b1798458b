#!/bin/sh
# The contract between the core's view models and the page: view_samples writes the core's JSON
# for every view model as a typed constant, and tsc checks them against ui/src/viewmodels.ts in
# strict mode, so a member missing, extra or of another kind on either side fails here.
# Usage: check_views.sh <view_samples> <ui folder> <work folder>
set -eu
samples=$1
ui=$2
work=$3
mkdir -p "$work"
cp "$ui/src/viewmodels.ts" "$work/viewmodels.ts"
"$samples" "$work/samples.ts"
cat > "$work/tsconfig.json" <<'JSON'
{
  "compilerOptions": {
    "target": "ES2022",
    "module": "ESNext",
    "moduleResolution": "bundler",
    "strict": true,
    "exactOptionalPropertyTypes": true,
    "isolatedModules": true,
    "noEmit": true,
    "types": []
  },
  "files": ["viewmodels.ts", "samples.ts"]
}
JSON
"$ui/node_modules/.bin/tsc" -p "$work/tsconfig.json"
