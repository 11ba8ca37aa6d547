"""One barcode found by vantry.read."""

from dataclasses import dataclass

from . import _vantry

# The names vantry-scan's --symbologies takes, by symbology bit, from the
# scan layer's table of symbologies.
SHORT_NAMES = dict(_vantry.SHORT_NAMES)


@dataclass(frozen=True)
class Result:
    """A barcode: its symbology, its text and bytes, where it lies and which way it was read.

    symbology   the name the application shows, e.g. "EAN-13"
    short_name  a stable name for programs, as vantry-scan's --symbologies takes it, e.g. "ean13"
    text        the text as the options formed it, one character per byte (Latin-1)
    data        the decoded bytes, the check character included where there is one
    corners     four (x, y) tuples: c0 and c1 on one side of the symbol, c2 and c3 on the
                other, c0 and c2 at its first bar; the outline runs c0, c1, c3, c2
    forward     whether the symbol was read in its printed direction
    aim         the AIM symbology identifier, e.g. "]E0" ("]C1" for GS1-128)
    gs1         whether the symbol is GS1-128 (Code 128 with FNC1 first)
    """

    symbology: str
    short_name: str
    text: str
    data: bytes
    corners: tuple
    forward: bool
    aim: str
    gs1: bool

    @classmethod
    def from_record(cls, record):
        bit, name, text, data, corners, forward, aim, gs1 = record
        return cls(name, SHORT_NAMES.get(bit, ""), text.decode("latin-1"), data, corners, bool(forward), aim,
                   bool(gs1))
