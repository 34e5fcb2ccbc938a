# SPDX-License-Identifier: GPL-3.0-or-later
"""R's tavio_analyse and Python's analyse give the same tables on the same
data (run when R and its tavio package are installed)."""
import shutil
import subprocess

import numpy as np
import pandas as pd
import pytest

import tavio

R_SCRIPT = r"""
args <- commandArgs(trailingOnly = TRUE)
suppressPackageStartupMessages(library(tavio))
plots <- read.csv(args[1], colClasses = c(id = "character"))
result <- tavio_analyse(plots, distances = c(5, 12), iterations = 30, seed = 4, moran = TRUE,
                        functional_stability = list(max_order = 2L, percentage = 100L))
as_text <- function(table) {
  for (name in names(table)) {
    if (is.numeric(table[[name]])) {
      values <- as.double(table[[name]])
      table[[name]] <- ifelse(is.na(values), "INVALID", sprintf("%.10g", values))
    }
  }
  table
}
for (k in 1:4) {
  table <- list(result$aggregated, result$raw, result$moran, result$samples)[[k]]
  write.csv(as_text(table), args[k + 1], row.names = FALSE)
}
"""


def r_has_tavio() -> bool:
    if shutil.which("Rscript") is None:
        return False
    found = subprocess.run(["Rscript", "-e", "quit(status = !requireNamespace('tavio'))"],
                           capture_output=True)
    return found.returncode == 0


def as_text(table: pd.DataFrame) -> pd.DataFrame:
    text = table.copy()
    for name in text.columns:
        if pd.api.types.is_numeric_dtype(text[name]):
            values = text[name].to_numpy(dtype=np.float64)
            text[name] = ["INVALID" if np.isnan(v) else "%.10g" % v for v in values]
        else:
            text[name] = text[name].astype(str)
    return text.reset_index(drop=True)


@pytest.mark.skipif(not r_has_tavio(), reason="R or its tavio package is not installed")
def test_r_and_python_give_the_same_tables(tmp_path, co_located):
    data = tmp_path / "plots.csv"
    co_located.to_csv(data, index=False, float_format="%.17g")
    outputs = [tmp_path / f"{name}.csv" for name in ("aggregated", "raw", "moran", "samples")]
    (tmp_path / "run.R").write_text(R_SCRIPT)
    subprocess.run(["Rscript", str(tmp_path / "run.R"), str(data), *map(str, outputs)],
                   check=True)
    result = tavio.analyse(co_located, [5.0, 12.0], iterations=30, seed=4, moran=True,
                           functional_stability={"max_order": 2, "percentage": 100})
    for table, path in zip((result.aggregated, result.raw, result.moran, result.samples),
                           outputs):
        from_r = pd.read_csv(path, dtype=str, keep_default_na=False)
        pd.testing.assert_frame_equal(as_text(table), from_r, check_names=False)
