"""The exceptions of steamcard, one class per kind of failure.

Each carries the message the command line prints (``str(error)``) and what it tells
besides: the field an input check names, the details line of an abandoned calculation.
"""


class Error(Exception):
    """A failure of steamcard: an engine not found, a variant not stored."""


class InputError(Error, ValueError):
    """An input the model or the library refuses; ``field`` names it ("Cutoff", "lap_in")."""

    def __init__(self, message, field=""):
        super().__init__(message)
        self.field = field


class CalculationError(Error, ArithmeticError):
    """A calculation abandoned by an arithmetic fault or the iteration limit; ``details``
    says where and why it stopped (the command line's second line)."""

    def __init__(self, message, details=""):
        super().__init__(message)
        self.details = details


class FileError(Error, OSError):
    """A file that cannot be read or written: the engine library, the steam table
    (``details`` then says where it was looked for)."""

    def __init__(self, message, details=""):
        super().__init__(message)
        self.details = details


class Cancelled(Error):
    """A long call stopped by its Cancel, or by an exception of its progress callable."""
