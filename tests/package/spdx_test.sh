#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the repository names its licence in an SPDX line near
# its top, but for the files a tool generates. Usage: spdx_test.sh SOURCE_DIR.
# Skips (77) outside a git checkout.
set -euo pipefail
cd "$1"
git rev-parse --git-dir >/dev/null 2>&1 || exit 77
missing=0
while IFS= read -r file; do
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no SPDX line: $file"
    missing=1
  fi
done < <(git ls-files -- '*.cc' '*.h' '*.sh' '*.py' '*.R' 'CMakeLists.txt' '*/CMakeLists.txt' \
           'scripts/*' '.ci/run' ':!scripts/*.tsv' |
         # Rcpp writes these anew at every build of the R package.
         grep -v '/RcppExports\.')
exit "$missing"
