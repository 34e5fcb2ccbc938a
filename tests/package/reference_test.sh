#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The configuration reference has one source, the table of configuration
# elements: the README's table between its marker comments is the table as
# the generator writes it, and the manual page built from it names every
# element and renders without warnings.
# Usage: reference_test.sh SOURCE_DIR GENERATOR MANUAL_PAGE
set -euo pipefail
source_dir="$1"
generator="$2"
page="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$generator" markdown >"$work/expected"
awk '/^<!-- configuration-reference:end/ { inside = 0 } inside { print }
     /^<!-- configuration-reference:begin/ { inside = 1 }' "$source_dir/README.md" >"$work/readme"
if ! diff -u "$work/readme" "$work/expected"; then
  echo "README.md's configuration reference is stale: run scripts/update-reference"
  exit 1
fi
warnings="$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || { echo "manual page warnings: $warnings"; exit 1; }
MANWIDTH=200 man -l "$page" 2>/dev/null | col -b >"$work/manual"
"$generator" paths >"$work/paths"
[ "$(wc -l <"$work/paths")" -ge 40 ] || { echo "the generator lists too few elements"; exit 1; }
missing=0
while read -r path; do
  grep -qF "$path" "$work/manual" || { echo "the manual page lacks $path"; missing=1; }
done <"$work/paths"
exit "$missing"
