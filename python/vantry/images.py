"""Images for the engine: NumPy arrays, Pillow images and image files.

Files are loaded with Pillow and turned into the pixels vantry-scan's loader
gives for the same file, so that both read the same barcodes: colour through
the application's 299/587/114 luma weights (in the compiled module), alpha
ignored, 16-bit grey scaled to 8 bits with rounding. Failures carry
vantry-scan's wording, from the scan layer's table of loader messages.

NumPy is needed only for arrays and for images of more than 8 bits a
channel: 8-bit images reach the compiled module as memory views.
"""

import errno
import os
import sys
import warnings

from PIL import Image, UnidentifiedImageError

from . import _vantry

_METAFILE_SUFFIXES = (".emf", ".wmf", ".emz", ".wmz")
_SIXTEEN_BIT_MAX = 65535
_SIXTEEN_TO_EIGHT_BITS = 257  # 65535 / 255


# vantry-scan names the reason its image reader gives for undecodable data,
# which is the same for every format; Pillow's own reason stays in the detail.
_DAMAGED = _vantry.load_error("damaged", _vantry.UNDECODABLE_DATA_REASON)


class ImageFileError(OSError):
    """An image file that cannot be read; the message says why, as vantry-scan says it,
    and detail what Pillow said where that differs."""

    def __init__(self, message, detail=None):
        super().__init__(message)
        self.detail = detail

    def __str__(self):
        return self.args[0]


def _over_limit(width, height):
    return _vantry.size_problem(width, height) or None


def _header_size(path):
    """The size a file's header claims, read without Pillow's own pixel limit (which
    Image.open applies, and which lies above vantry-scan's): None when no reader knows it."""
    Image.init()
    with open(path, "rb") as stream:
        prefix = stream.read(16)
        for name in Image.ID:
            factory, accept = Image.OPEN[name]
            if accept and not accept(prefix):
                continue
            stream.seek(0)
            try:
                return factory(stream, path).size
            except Exception:  # not this format after all
                continue
    return None


def _check_file(path):
    """Refuses what is not a non-empty readable file before Pillow sees it."""
    try:
        status = os.stat(path)
    except FileNotFoundError:
        raise ImageFileError(_vantry.load_error("no_such_file")) from None
    except OSError as error:
        raise ImageFileError(_vantry.load_error("cannot_open", error.strerror)) from None
    if os.path.isdir(path):
        raise ImageFileError(_vantry.load_error("folder"))
    if not os.access(path, os.R_OK):
        raise ImageFileError(_vantry.load_error("cannot_open", os.strerror(errno.EACCES)))
    if status.st_size == 0 and os.path.isfile(path):
        raise ImageFileError(_vantry.load_error("empty_file"))


# vantry-scan draws EMF and WMF itself; Pillow, which loads files here, does not.
_NO_METAFILE_READER = "Pillow draws no metafiles; vantry-scan reads them"


def _metafile_error():
    return ImageFileError(_vantry.load_error("metafile", _NO_METAFILE_READER))


def load_file(path):
    """The pixels of an image file as an array for the compiled module; ImageFileError when unreadable."""
    _check_file(path)
    with warnings.catch_warnings():
        # The size is held to vantry-scan's own limit below, before decoding.
        warnings.simplefilter("ignore", Image.DecompressionBombWarning)
        try:
            image = Image.open(path)
        except Image.DecompressionBombError as error:
            size = _header_size(path)
            raise ImageFileError(_over_limit(*size) if size else str(error)) from None
        except UnidentifiedImageError:
            if os.fspath(path).lower().endswith(_METAFILE_SUFFIXES):
                raise _metafile_error() from None
            raise ImageFileError(_vantry.load_error("unknown_format")) from None
        except OSError as error:
            raise ImageFileError(_vantry.load_error("cannot_open", error.strerror or str(error))) from None
        with image:
            if image.format == "WMF":
                raise _metafile_error()
            problem = _over_limit(*image.size)
            if problem:
                raise ImageFileError(problem)
            try:
                image.load()
            except Exception as error:  # Pillow's decoders raise many kinds
                raise ImageFileError(_DAMAGED, detail=str(error)) from None
            return pil_array(image)


def _byte_view(image):
    """The bytes of an image of one byte a channel as a 2-D (grey) or 3-D memory view."""
    channels = len(image.getbands())
    shape = (image.height, image.width) if channels == 1 else (image.height, image.width, channels)
    return memoryview(image.tobytes()).cast("B", shape)


def _sixteen_bit_array(image):
    """16-bit grey (PNG, TIFF) scaled as vantry-scan's loader scales it."""
    import numpy as np

    values = np.asarray(image, dtype=np.float64 if image.mode == "F" else np.int64)
    values = np.clip(values, 0, _SIXTEEN_BIT_MAX)
    return ((values + _SIXTEEN_TO_EIGHT_BITS // 2) // _SIXTEEN_TO_EIGHT_BITS).astype(np.uint8)


def pil_array(image):
    """A Pillow image as uint8 pixels: 2-D grey, or 3-D RGB / RGBA for the luma conversion."""
    mode = image.mode
    if mode in ("L", "RGB", "RGBA", "RGBX"):
        return _byte_view(image)
    if mode in ("I", "F") or mode.startswith("I;16"):
        return _sixteen_bit_array(image)
    if mode in ("1", "LA", "La"):
        return _byte_view(image.convert("L"))
    if mode in ("P", "PA"):
        return _byte_view(image.convert("RGBA"))
    return _byte_view(image.convert("RGB"))


def _is_numpy_array(image):
    # An array exists only once NumPy is imported, so the check never imports it.
    numpy = sys.modules.get("numpy")
    return numpy is not None and isinstance(image, numpy.ndarray)


def as_array(image):
    """The pixels the compiled module decodes for any image read() takes."""
    if _is_numpy_array(image):
        return image
    if isinstance(image, Image.Image):
        return pil_array(image)
    if isinstance(image, (str, bytes, os.PathLike)):
        return load_file(image)
    raise TypeError(
        f"image: expected a NumPy array, a PIL image or a path, got {type(image).__name__}")
