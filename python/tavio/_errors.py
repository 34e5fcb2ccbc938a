# SPDX-License-Identifier: GPL-3.0-or-later
"""The exception and the warning class of the tavio package."""


class TavioError(Exception):
    """A fault that ends an analysis: bad input, bad settings, a sampler that
    runs out of plots.

    ``str(error)`` is the documented text followed, on a line of its own, by
    the detail when there is one; ``text`` and ``detail`` hold the two parts.
    """

    def __init__(self, message: str, text: "str | None" = None, detail: str = "") -> None:
        super().__init__(message)
        self.text = message if text is None else text
        self.detail = detail


class TavioWarning(UserWarning):
    """A condition that does not stop the analysis but that you must know of
    (the program's WARNING lines)."""
