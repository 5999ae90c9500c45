#!/usr/bin/env bash
# check-includes.sh against small source trees: one that keeps the layering passes, and each
# kind of include against it fails with the offending line named.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-includes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# tree <dir> <file>=<include> ...: source files with one include each.
tree() {
  local dir="$1"
  shift
  for spec in "$@"; do
    local file="${spec%%=*}" include="${spec#*=}"
    mkdir -p "$dir/$(dirname "$file")"
    printf '#include %s\n' "$include" >>"$dir/$file"
  done
}

tree "$work/good" \
  'core/Ops.cpp="device/Link.h"' 'core/Ops.cpp="store/Store.h"' 'core/Ops.cpp=<vector>' 'core/Ops.cpp="Ops.h"' \
  'catalogue/Row.h="platform/Text.h"' 'keys/Keys.cpp="store/Records.h"' 'app/gui/main.cpp="ui/Window.h"' \
  'app/gui/main.cpp="tessel/framework/MDialog.h"' 'ui/Window.cpp="tessel/widgets/Mouse.h"' \
  'ui/Window.cpp="core/Session.h"' 'tessel/controls/MButton.cpp="tessel/render/MRender.h"' \
  'tessel/controls/MButton.cpp="tessel/controls/MControl.h"' 'tessel/window/X11.cpp="tessel/base/Utf8.h"' \
  'tessel/gallery/main.cpp="tessel/widgets/Mouse.h"'
if ! out="$(bash "$script" "$work/good")"; then
  echo "a tree that keeps the layering was refused:"
  echo "$out"
  exit 1
fi

bad=(
  'store/Open.cpp="app/ProcessEnv.h"'
  'catalogue/Row.cpp="keys/KeyNames.h"'
  'profiles/List.cpp="macros/Macro.h"'
  'device/Link.cpp="core/Session.h"'
  'device/Link.cpp="tessel/base/Types.h"'
  'ui/Window.cpp="app/ProcessEnv.h"'
  'tessel/render/MRender.cpp="tessel/framework/Manager.h"'
  'tessel/base/Types.h="platform/Text.h"'
  'tessel/framework/Manager.cpp="tessel/Tessel.h"'
)
for spec in "${bad[@]}"; do
  dir="$work/bad-$RANDOM$RANDOM"
  tree "$dir" "$spec"
  file="${spec%%=*}"
  if out="$(bash "$script" "$dir")"; then
    echo "not refused: $spec"
    exit 1
  fi
  if [[ "$out" != *"$file:1:"* ]]; then
    echo "refused without naming $file:1 ($spec):"
    echo "$out"
    exit 1
  fi
done
echo "check-includes.sh: 1 good tree passed, ${#bad[@]} bad includes refused"
