# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the tests that run the README's section "Running many
# configurations" as written: its sh blocks, a project directory laid out as
# the section assumes, and the comparison of a batch of runs with each
# configuration run on its own. Source it with source_dir (the source tree)
# and tavio (the binary) set.

# Prints the n-th sh block of the section.
readme_block() {
  awk -v wanted="$1" '/^## / {section = ($0 == "## Running many configurations")}
    section && /^```sh$/ {count++; inside = (count == wanted); next}
    inside && /^```$/ {exit} inside' "${source_dir:?}/README.md"
}

# Makes project directory $1: configs/ with three configurations (every one
# writing its plots file) whose data file names are relative to the project,
# one of them with a value on its own line; configs.txt listing them;
# bin/tavio; and the section's scripts run-config.sh and run-configs.sh.
make_project() {
  local project="$1"
  mkdir -p "$project/configs" "$project/bin"
  mkdir -p "$project/data/buffer" "$project/data/coordinates" "$project/data/meuse"
  ln -s "${tavio:?}" "$project/bin/tavio"
  cp "$source_dir/examples/plot_buffer/"*.csv "$project/data/buffer/"
  cp "$source_dir/examples/plot_plot/"*.csv "$project/data/coordinates/"
  cp "$source_dir/examples/meuse/"*.csv "$project/data/meuse/"
  sed -e 's#<Plot_Distances>#&data/buffer/#' -e 's#<Predictor_Variables>#&./data/buffer/#' \
      -e 's#<Response_Variables>#&\n        data/buffer/#' \
      "$source_dir/examples/plot_buffer/tavio.xml" >"$project/configs/buffer.xml"
  sed -e 's#<\(Predictor\|Response\)_Variables>#&data/coordinates/#' \
      -e 's#<WritePlots>no<#<WritePlots>yes<#' \
      "$source_dir/examples/plot_plot/tavio.xml" >"$project/configs/coordinates.xml"
  sed -e 's#<\(Plot_Coordinates\|Predictor_Variables\|Response_Variables\)>#&data/meuse/#' \
      -e 's#<WritePlots>no<#<WritePlots>yes<#' -e 's#<BaseName>zinc<#<BaseName>results<#' \
      "$source_dir/examples/meuse/zinc.xml" >"$project/configs/meuse.xml"
  printf '%s\n' configs/buffer.xml configs/coordinates.xml configs/meuse.xml \
    >"$project/configs.txt"
  readme_block 1 >"$project/run-config.sh"
  readme_block 3 >"$project/run-configs.sh"
  if [ ! -s "$project/run-config.sh" ] || [ ! -s "$project/run-configs.sh" ]; then
    echo "README.md lacks the run-config.sh or run-configs.sh block"
    return 1
  fi
}

# Runs every configuration of project $1's configs.txt on its own, one after
# the other, into single/<name>/, and compares its raw, aggregated and plots
# files byte for byte with those the recipe wrote into runs/<name>/.
compare_with_single_runs() {
  local project="$1" config name kind
  while IFS= read -r config; do
    name="$(basename "$config" .xml)"
    (cd "$project" && "$tavio" --output-dir "single/$name" "$config" </dev/null >/dev/null) ||
      { echo "$config failed when run on its own"; return 1; }
    for kind in raw aggr plots; do
      cmp "$project/single/$name/results_$kind.csv" "$project/runs/$name/results_$kind.csv" ||
        { echo "the recipe's runs/$name/results_$kind.csv differs from a run on its own"; return 1; }
    done
  done <"$project/configs.txt"
}
