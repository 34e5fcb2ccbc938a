# SPDX-License-Identifier: GPL-3.0-or-later

#' tavio: distance-constrained samples of plots and a regression per sample
#'
#' For each distance the package draws many random samples of plots whose
#' every two plots lie farther apart (`"outside"`) or closer together
#' (`"inside"`) than the distance, fits the response on the predictor in
#' every sample and summarises the fits per distance: [tavio_analyse()] on
#' data frames and sf objects, [tavio_run_config()] on a configuration file of
#' the `tavio` program, and [tavio_thin()] for thinning points to a minimum
#' distance. Nothing is written to disk.
#'
#' @keywords internal
#' @useDynLib tavio, .registration = TRUE
#' @importFrom Rcpp sourceCpp
"_PACKAGE"

# The ggplot2 pronoun in plot.tavio_result's aesthetics.
utils::globalVariables(".data")
