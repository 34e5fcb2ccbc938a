#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs fixed-seed configurations with two tavio binaries and compares every
# file they write (CSV files, the run record, the log) and their console
# output, byte for byte once time stamps and durations are blanked out: a
# change that must not alter any result is checked by running the binary
# before it and the one after it here. The configurations are the examples
# and variants of them (duplicates allowed, unique samples, Moran's I, the
# DEBUG log), and any given further, each run in a copy of its directory.
# Prints one line per configuration and exits 1 when any differs.
# Usage: bench/golden_outputs.sh OLD_BINARY NEW_BINARY [CONFIG.xml ...]
set -euo pipefail
old="$(realpath "$1")"
new="$(realpath "$2")"
shift 2
examples="$(cd "$(dirname "${BASH_SOURCE[0]}")/../examples" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name directory configuration [sed-expression]: the case's configuration is
# the file rewritten by the expression.
cases=()
add_case() { cases+=("$1|$2|$3|${4:-}"); }
debug='s|</Configuration>|<Log_Level>DEBUG</Log_Level></Configuration>|'
add_case plot_buffer "$examples/plot_buffer" tavio.xml
add_case plot_buffer_duplicates "$examples/plot_buffer" tavio.xml \
  's|<Allow>no</Allow>|<Allow>yes</Allow>|'
add_case plot_buffer_unique "$examples/plot_buffer" tavio.xml \
  's|<Enforce>no</Enforce>|<Enforce>yes</Enforce>|'
add_case plot_buffer_moran "$examples/plot_buffer" tavio.xml \
  's|</Configuration>|<SpatialAutocorrelation><Enable>yes</Enable></SpatialAutocorrelation></Configuration>|'
add_case plot_buffer_debug "$examples/plot_buffer" tavio.xml "$debug"
add_case plot_plot "$examples/plot_plot" tavio.xml
add_case plot_plot_debug "$examples/plot_plot" tavio.xml "$debug"
add_case lonlat "$examples/lonlat" tavio.xml
add_case lonlat_debug "$examples/lonlat" tavio.xml "$debug"
add_case scale_of_effect "$examples/scale_of_effect" tavio.xml
add_case meuse_zinc "$examples/meuse" zinc.xml
add_case meuse_log_zinc "$examples/meuse" log_zinc.xml
for extra in "$@"; do
  add_case "$(basename "$(dirname "$extra")")_$(basename "$extra" .xml)" \
    "$(cd "$(dirname "$extra")" && pwd)" "$(basename "$extra")"
done

# The run's text with clock readings blanked (dates, times of day, durations
# in seconds) and the two sides' binaries and working directories made one.
strip_times() {
  sed -E -e "s#$old#<binary>#g" -e "s#$new#<binary>#g" -e "s#$work/(old|new)/#<work>/#g" \
    -e 's#[0-9]{2}/[0-9]{2}/[0-9]{4}#<date>#g' -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}([T _][0-9]{2}[:-]?[0-9]{2}[:-]?[0-9]{2}(\.[0-9]+)?(Z|[+-][0-9]{2}:?[0-9]{2})?)?/<time>/g' \
    -e 's/[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?/<time>/g' \
    -e 's/[0-9]+(\.[0-9]+)? ?(s|ms|seconds)\b/<duration>/g' \
    -e 's/("[a-z_]*(seconds|time|started|ended|elapsed)[a-z_]*": *)[0-9.eE+-]+/\1<duration>/g' "$1"
}

run_case() {  # side binary name directory configuration expression -> directory of the run
  local dir="$work/$1/$3"
  mkdir -p "$dir"
  cp -r "$4/." "$dir/"
  if [ -n "$6" ]; then sed -i -e "$6" "$dir/$5"; fi
  (cd "$dir" && "$2" "$5" </dev/null >console.txt 2>&1; echo "exit $?" >>console.txt)
  echo "$dir"
}

differs=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name dir config expression <<<"$entry"
  a="$(run_case old "$old" "$name" "$dir" "$config" "$expression")"
  b="$(run_case new "$new" "$name" "$dir" "$config" "$expression")"
  files="$( (cd "$a" && find . -type f; cd "$b" && find . -type f) | sort -u)"
  bad=()
  count=0
  while read -r file; do
    count=$((count + 1))
    if [ ! -f "$a/$file" ] || [ ! -f "$b/$file" ] ||
       ! cmp -s <(strip_times "$a/$file") <(strip_times "$b/$file"); then
      bad+=("$file")
    fi
  done <<<"$files"
  if [ ${#bad[@]} -eq 0 ]; then
    echo "same     $name ($count files)"
  else
    differs=1
    echo "DIFFERS  $name: ${bad[*]}"
  fi
done
exit "$differs"
