#!/usr/bin/env bash
# Fails when an #include runs against the layering. Program folders, lowest first:
#
#   platform -> xml -> store -> catalogue, keys -> device -> emulator
#     -> profiles, macros, lighting, update, filterlink -> core -> ui -> app
#
# A folder may include itself and the folders below it, never one above it or beside it
# (folders named together share a level and stay independent of each other). Only ui/ and
# app/ (the window's entry) may include the toolkit.
#
# The toolkit, tessel/, includes nothing of the program; inside it:
#
#   base -> window -> render -> framework -> controls -> widgets -> gallery
#
# (files directly in tessel/ stand above all of them).
#
# Usage: check-includes.sh [ROOT]   (ROOT defaults to the source tree this script is in)
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

program_rank() {
  case "$1" in
    platform) echo 0 ;;
    xml) echo 1 ;;
    store) echo 2 ;;
    catalogue | keys) echo 3 ;;
    device) echo 4 ;;
    emulator) echo 5 ;;
    profiles | macros | lighting | update | filterlink) echo 6 ;;
    core) echo 7 ;;
    ui) echo 8 ;;
    app) echo 9 ;;
    *) echo -1 ;;
  esac
}

tessel_rank() {
  case "$1" in
    base) echo 0 ;;
    window) echo 1 ;;
    render) echo 2 ;;
    framework) echo 3 ;;
    controls) echo 4 ;;
    widgets) echo 5 ;;
    gallery) echo 6 ;;
    top) echo 7 ;;  # files directly in tessel/
    *) echo -1 ;;
  esac
}

program_folders="platform xml store catalogue keys device emulator profiles macros lighting update filterlink core ui app"

# The reason an include of `target` from a file in `folder` (tessel/<sub> for the toolkit) is
# refused; nothing when it is allowed.
verdict() {
  local folder="$1" target="$2"
  local first="${target%%/*}"
  [[ "$target" == */* ]] || return 0  # a file beside the includer
  if [[ "$folder" == tessel/* ]]; then
    if [[ "$first" != tessel ]]; then
      [[ "$(program_rank "$first")" -ge 0 ]] && echo "the toolkit includes nothing of the program"
      return 0
    fi
    local own="${folder#tessel/}" sub="${target#tessel/}"
    sub="${sub%%/*}"
    [[ "$target" == tessel/*/* ]] || sub="top"
    local own_rank sub_rank
    own_rank="$(tessel_rank "$own")"
    sub_rank="$(tessel_rank "$sub")"
    if [[ "$sub_rank" -lt 0 ]]; then
      echo "tessel/${sub:-} is no toolkit folder of the order"
    elif [[ "$sub" != "$own" && ! "$sub_rank" -lt "$own_rank" ]]; then
      echo "tessel/$own may include only the toolkit folders below it"
    fi
    return 0
  fi
  if [[ "$first" == tessel ]]; then
    [[ "$folder" == ui || "$folder" == app ]] || echo "only ui/ and app/ include the toolkit"
    return 0
  fi
  local target_rank own_rank
  target_rank="$(program_rank "$first")"
  [[ "$target_rank" -ge 0 ]] || return 0  # not a folder of the program (a system header)
  own_rank="$(program_rank "$folder")"
  if [[ "$first" != "$folder" && ! "$target_rank" -lt "$own_rank" ]]; then
    echo "$folder/ may include only the folders below it"
  fi
}

# The folder a source file belongs to: its top folder, or tessel/<sub> inside the toolkit.
owner() {
  local file="$1"
  local first="${file%%/*}"
  if [[ "$first" == tessel ]]; then
    local rest="${file#tessel/}"
    if [[ "$rest" == */* ]]; then echo "tessel/${rest%%/*}"; else echo "tessel/top"; fi
  else
    echo "$first"
  fi
}

failures=0
folders=()
for folder in $program_folders tessel; do
  [[ -d "$folder" ]] && folders+=("$folder")
done

while IFS= read -r file; do
  folder="$(owner "$file")"
  while IFS=: read -r line target; do
    reason="$(verdict "$folder" "$target")"
    if [[ -n "$reason" ]]; then
      echo "$file:$line: #include \"$target\": $reason"
      failures=$((failures + 1))
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' "$file" |
             sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1:\2/')
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [[ "$failures" -gt 0 ]]; then
  echo "$failures include(s) against the layering"
  exit 1
fi
echo "include order: every include follows the layering"
