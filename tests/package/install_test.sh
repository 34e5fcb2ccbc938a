#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The install tree of `cmake --install`: both programs, the examples, the
# manual page (which renders without warnings, names every configuration
# element and the installed examples), and every installed example run as
# its configuration's comment says, from a directory outside the build.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
for file in bin/tavio bin/tavio-chart share/man/man1/tavio.1 share/doc/tavio/copyright \
            share/tavio/examples/plot_buffer/tavio.xml share/tavio/examples/plot_plot/tavio.xml \
            share/tavio/examples/meuse/zinc.xml share/tavio/examples/meuse/log_zinc.xml; do
  [ -e "$root/usr/$file" ] || { echo "missing from the install tree: $file"; exit 1; }
done
page="$root/usr/share/man/man1/tavio.1"
warnings="$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)"
[ -z "$warnings" ] || { echo "manual page warnings: $warnings"; exit 1; }
manual="$(MANWIDTH=200 man -M "$root/usr/share/man" tavio 2>/dev/null | col -b)"
while read -r element; do
  grep -qF "$element" <<<"$manual" || { echo "man tavio lacks $element"; exit 1; }
done < <("$build/man/reference_generator" paths)
grep -qF "$root/usr/share/tavio/examples/plot_buffer" <<<"$manual" ||
  { echo "man tavio does not name the installed examples"; exit 1; }
"$root/usr/bin/tavio" --version | grep -q '^tavio 2\.3\.1$'
# Each configuration's comment holds the commands that run it: copy the
# example, change into the copy, run the installed tavio.
runs=0
for configuration in "$root"/usr/share/tavio/examples/*/*.xml; do
  command="$(grep -E '^ +cp -r ' "$configuration" | sed 's/^ *//')" ||
    { echo "$configuration has no command to run it"; exit 1; }
  ! grep -q 'build/tavio' "$configuration" || { echo "$configuration names the build"; exit 1; }
  work="$(mktemp -d -p "$root")"
  (cd "$work" && sh -c "$command" </dev/null >console.txt 2>&1) ||
    { echo "the installed example's command failed: $command"; cat "$work/console.txt"; exit 1; }
  grep -q "terminated successfully" "$work/console.txt" ||
    { echo "no completed run: $command"; exit 1; }
  runs=$((runs + 1))
done
echo "install tree complete; $runs installed examples ran"
