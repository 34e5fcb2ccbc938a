# SPDX-License-Identifier: GPL-3.0-or-later
# print, summary, plot and as.data.frame for tavio_result.

# The mean of a statistic's samples and the 2.5% and 97.5% quantiles, per
# constraint of the raw (or Moran) table.
spread_by_constraint <- function(table, column) {
  groups <- split(table[[column]], factor(table$C_VALUE, levels = unique(table$C_VALUE)))
  stats <- vapply(groups, function(values) {
    values <- values[!is.na(values)]
    if (length(values) == 0L) return(c(NA_real_, NA_real_, NA_real_))
    c(mean(values), stats::quantile(values, c(0.025, 0.975), names = FALSE))
  }, numeric(3))
  data.frame(distance = as.numeric(names(groups)), mean = stats[1L, ], lower = stats[2L, ],
             upper = stats[3L, ], row.names = NULL)
}

#' Summaries of a tavio result
#'
#' One line per distance: the samples that had a fit (`RUNS`), the mean of
#' the slope and of R² over the samples with the interval that holds the
#' middle 95% of them (the 2.5% and 97.5% quantiles), and, when Moran's I was
#' computed, the mean z of Moran's I.
#'
#' @param object,x A `tavio_result`.
#' @param ... Not used.
#' @return `summary` gives a data frame of class `summary.tavio_result`;
#'   `print` gives `x` invisibly.
#' @examples
#' result <- tavio_analyse(meuse_plots, distances = c(100, 300), predictor = "elev",
#'                         response = "log_zinc", iterations = 50, seed = 2)
#' summary(result)
#' print(result)
#' @export
summary.tavio_result <- function(object, ...) {
  aggregated <- object$aggregated
  slope <- spread_by_constraint(object$raw, "M")
  r_square <- spread_by_constraint(object$raw, "R-SQUARE")
  out <- data.frame(distance = aggregated$C_VALUE, sample_type = aggregated$S_TYPE,
                    RUNS = aggregated$RUNS)
  at <- function(spread, column) spread[[column]][match(out$distance, spread$distance)]
  out$slope_mean <- at(slope, "mean")
  out$slope_lower <- at(slope, "lower")
  out$slope_upper <- at(slope, "upper")
  out$r_square_mean <- at(r_square, "mean")
  out$r_square_lower <- at(r_square, "lower")
  out$r_square_upper <- at(r_square, "upper")
  if (!is.null(object$moran)) out$moran_z_mean <- at(spread_by_constraint(object$moran, "Z"), "mean")
  class(out) <- c("summary.tavio_result", "data.frame")
  out
}

#' @rdname summary.tavio_result
#' @export
print.summary.tavio_result <- function(x, ...) {
  print.data.frame(x, digits = 4, row.names = FALSE)
  invisible(x)
}

#' @rdname summary.tavio_result
#' @export
print.tavio_result <- function(x, ...) {
  samples <- nrow(x$raw)
  cat(sprintf("Tavio result: %d distance%s, %d sample%s%s\n", nrow(x$aggregated),
              if (nrow(x$aggregated) == 1L) "" else "s", samples, if (samples == 1L) "" else "s",
              if (is.null(x$record$seed)) "" else sprintf(", seed %.0f", x$record$seed)))
  print(summary(x))
  invisible(x)
}

#' Plot a statistic of a tavio result against distance
#'
#' Draws the mean of a statistic over each distance's samples, with the band
#' that holds the middle 95% of the samples; with ggplot2 when it is
#' installed, else with base graphics.
#'
#' @param x A `tavio_result`.
#' @param statistic A column of `x$raw` (such as `"M"`, `"R-SQUARE"`, `"F"`)
#'   or of `x$moran` (`"I"`, `"Z"`, `"P"`).
#' @param ... Passed to [graphics::plot()] with base graphics.
#' @return The ggplot object, or the plotted values, invisibly.
#' @examples
#' result <- tavio_analyse(meuse_plots, distances = c(100, 200, 400), predictor = "elev",
#'                         response = "log_zinc", iterations = 50, seed = 3)
#' plot(result, "R-SQUARE")
#' @export
plot.tavio_result <- function(x, statistic = "R-SQUARE", ...) {
  table <- if (statistic %in% names(x$raw)) x$raw else x$moran
  if (is.null(table) || !statistic %in% names(table) || !is.numeric(table[[statistic]])) {
    tavio_abort(sprintf("'%s' is no numeric column of the raw or Moran table", statistic))
  }
  spread <- spread_by_constraint(table, statistic)
  if (requireNamespace("ggplot2", quietly = TRUE)) {
    drawing <- ggplot2::ggplot(spread, ggplot2::aes(x = .data$distance, y = .data$mean)) +
      ggplot2::geom_ribbon(ggplot2::aes(ymin = .data$lower, ymax = .data$upper), alpha = 0.25) +
      ggplot2::geom_line() +
      ggplot2::geom_point() +
      ggplot2::labs(x = "distance", y = statistic)
    print(drawing)
    return(invisible(drawing))
  }
  range <- range(c(spread$lower, spread$upper), na.rm = TRUE)
  graphics::plot(spread$distance, spread$mean, type = "b", ylim = range, xlab = "distance",
                 ylab = statistic, ...)
  graphics::arrows(spread$distance, spread$lower, spread$distance, spread$upper, angle = 90,
                   code = 3, length = 0.05)
  invisible(spread)
}

#' One table of a tavio result
#'
#' @param x A `tavio_result`.
#' @param row.names,optional Not used.
#' @param table `"aggregated"`, `"raw"`, `"moran"`, `"scale"` or `"samples"`.
#' @param ... Not used.
#' @return The data frame.
#' @examples
#' result <- tavio_analyse(meuse_plots, distances = 200, predictor = "elev",
#'                         response = "log_zinc", iterations = 20, seed = 4)
#' head(as.data.frame(result, table = "raw"))
#' @export
as.data.frame.tavio_result <- function(x, row.names = NULL, optional = FALSE,
                                       table = c("aggregated", "raw", "moran", "scale", "samples"),
                                       ...) {
  table <- match.arg(table)
  if (is.null(x[[table]])) tavio_abort(sprintf("the result has no %s table", table))
  x[[table]]
}
