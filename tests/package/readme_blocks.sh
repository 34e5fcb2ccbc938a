# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the tests that run the README's section "Running many
# configurations" as written. Source it with source_dir set to the source
# tree.

# Prints the n-th sh block of that section.
readme_block() {
  awk -v wanted="$1" '/^## / {section = ($0 == "## Running many configurations")}
    section && /^```sh$/ {count++; inside = (count == wanted); next}
    inside && /^```$/ {exit} inside' "$source_dir/README.md"
}
