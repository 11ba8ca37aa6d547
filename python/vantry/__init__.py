"""Vantry: read 1-D barcodes (Code 128, Code 39, Interleaved 2 of 5, EAN-13, EAN-8,
Codabar, Code 11, UPC-A, UPC-E, Code 93 and the GS1 DataBar family) in images.

    import vantry
    for result in vantry.read("label.png", symbologies=["ean13", "code128"]):
        print(result.symbology, result.text, result.corners)

vantry.batch scans many files on a Dask cluster (python3 -m vantry.batch --help).
"""

from . import _vantry, images, options as _options
from .images import ImageFileError
from .result import SHORT_NAMES, Result

__all__ = ["read", "Result", "ImageFileError", "SHORT_NAMES"]


def read(image, *, symbologies=None, count=1, try_harder=True, verify_check_digit=False,
         show_check_digit=True, show_start_stop=False, code39_extended=False, upce_to_upca=False,
         add_ons=False, region=None, itf_min_digits=None):
    """Reads the barcodes in image and returns a list of Result, best first.

    image               a 2-D uint8 NumPy array (grey, 0 black), a 3-D uint8 array with 3 or 4
                        channels (RGB or RGBA; alpha is ignored), a PIL image, or a path to an
                        image file (loaded with Pillow). Any strides work.
    symbologies         names to look for, e.g. ["ean13", "code39"] (see SHORT_NAMES); None: all
    count               how many barcodes to find at most
    try_harder          also run the thorough engine when the sweep finds fewer than count
                        (vantry-scan's default); False reads with the sweep alone, as the
                        application does with its defaults (vantry-scan --fast)
    verify_check_digit  Code 39 and Interleaved 2 of 5: accept only symbols whose last
                        character is a right check character
    show_check_digit    keep check characters in text
    show_start_stop     wrap text in the start and stop characters
    code39_extended     read Code 39 as Full ASCII
    upce_to_upca        report UPC-E as its UPC-A expansion
    add_ons             read the 2- or 5-digit add-on beside an EAN/UPC symbol, appended to its
                        text and data after a space
    region              (x, y, width, height): decode only from column x, row y, width columns
                        and height rows further (bounds included)
    itf_min_digits      report Interleaved 2 of 5 of at least this many digits (check digit
                        included); None: 6, which keeps fragments of longer symbols out

    The options are vantry-scan's, and so are the results for the same file. Raises TypeError
    or ValueError for a wrong image type, dtype, shape, symbology name, count or region, and
    ImageFileError (an OSError) for a file that cannot be read. The decoding releases the GIL.
    """
    compiled = _options.parse(
        symbologies=symbologies, count=count, try_harder=try_harder, region=region,
        verify_check_digit=verify_check_digit, show_check_digit=show_check_digit,
        show_start_stop=show_start_stop, code39_extended=code39_extended, upce_to_upca=upce_to_upca,
        add_ons=add_ons, itf_min_digits=itf_min_digits)
    return [Result.from_record(record) for record in _vantry.decode(images.as_array(image), compiled)]
