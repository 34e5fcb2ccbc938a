# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the project's scripts: installs the Debian packages the build
# needs when they are missing, and configures and builds the project.
# Source it; it sets TAVIO_ROOT and defines ensure_packages and build_tavio.

TAVIO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TAVIO_PACKAGES=(cmake g++ make pkg-config libgsl-dev libtinyxml2-dev libgtest-dev libgmock-dev
                libgeographiclib-dev nlohmann-json3-dev libssl-dev libgdal-dev libproj-dev gdal-bin
                gnuplot-nox python3)

# The group a package is installed with, named in the line printed for it.
package_group() {
  case "$1" in
    cmake | g++ | make | pkg-config) echo "compiler and build tools" ;;
    libgtest-dev | libgmock-dev) echo "test framework" ;;
    clang* | libclang*) echo "fuzzing compiler" ;;
    lib*-dev | *-dev) echo "libraries" ;;
    *) echo "programs for charts, scripts and tests" ;;
  esac
}

# Installs the packages of TAVIO_PACKAGES (and any given as arguments) that are
# missing: with apt-get as root, one group after the other with a line for
# each, else it prints the install line and fails.
ensure_packages() {
  local missing=()
  local package
  for package in "${TAVIO_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Tavio needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  local groups=() group members updated=no
  for package in "${missing[@]}"; do
    group="$(package_group "$package")"
    if [[ " ${groups[*]} " != *" $group "* ]]; then groups+=("$group"); fi
  done
  for group in "${groups[@]}"; do
    members=()
    for package in "${missing[@]}"; do
      if [ "$(package_group "$package")" = "$group" ]; then members+=("$package"); fi
    done
    echo "Installing the $group: ${members[*]} ..."
    if apt-get install -y -q "${members[@]}" >/dev/null 2>&1; then continue; fi
    # A fresh machine may not have read the package lists yet.
    if [ "$updated" = yes ]; then return 1; fi
    updated=yes
    apt-get update -q >/dev/null && apt-get install -y -q "${members[@]}" >/dev/null || return 1
  done
}

# Configures build directory $1 (default build/) and builds. Of the further
# arguments, those starting with -D go to the configuration, the others name
# the targets to build (everything when none is named). TAVIO_WERROR=ON in
# the environment (as CI sets it) turns warnings into errors; JOBS=N builds
# with N jobs (default: every core).
build_tavio() {
  local build_dir="${1:-$TAVIO_ROOT/build}"
  shift || true
  local options=() targets=() argument
  for argument in "$@"; do
    if [[ "$argument" == -D* ]]; then options+=("$argument"); else targets+=("$argument"); fi
  done
  [ ${#targets[@]} -eq 0 ] || targets=(--target "${targets[@]}")
  cmake -S "$TAVIO_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVIO_WERROR="${TAVIO_WERROR:-OFF}" "${options[@]}" >/dev/null &&
    cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" "${targets[@]}"
}
