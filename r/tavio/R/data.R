# SPDX-License-Identifier: GPL-3.0-or-later

#' Topsoil samples of the Meuse flood plain
#'
#' The 155 topsoil samples of the river Meuse flood plain near Stein (the
#' Netherlands) of the `meuse` data set of the sp package, as plots: co-located
#' data with the elevation and the distance to the river as predictors and the
#' zinc concentration as response.
#'
#' @format A data frame with 155 rows:
#' \describe{
#'   \item{id}{the sample's number}
#'   \item{x, y}{Rijksdriehoek (RDH, EPSG:28992) coordinates in metres}
#'   \item{elev}{relative elevation above the local river bed, in metres}
#'   \item{dist}{distance to the river Meuse, normalised to 0 to 1}
#'   \item{zinc}{topsoil zinc concentration, mg/kg}
#'   \item{log_zinc}{its natural logarithm}
#' }
#' @source The `meuse` data set of the sp package (Pebesma and Bivand), made by
#'   `data-raw/meuse_plots.R` in the package's sources.
"meuse_plots"
