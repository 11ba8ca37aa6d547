"""The files a batch scan reads: files as given, folders searched for image files."""

import os

# Image files by extension: the formats both Pillow and vantry-scan's loader read.
IMAGE_SUFFIXES = frozenset((
    ".bmp", ".dib", ".gif", ".ico", ".jpeg", ".jpg", ".jpe", ".pbm", ".pgm", ".png", ".pnm", ".ppm",
    ".tga", ".tif", ".tiff", ".webp", ".xbm",
))


class FolderEntry:
    """A folder, or an entry in one, that could not be listed (reported like an unreadable
    file), or a folder without image files (empty: reported as a message, not a record)."""

    def __init__(self, path, error, empty=False):
        self.path = path
        self.error = error
        self.empty = empty


def _is_image(name):
    return os.path.splitext(name)[1].lower() in IMAGE_SUFFIXES


def _folder_images(folder):
    """Image files under folder, sorted by path components; each real folder is visited once,
    so a symbolic link back up the tree ends instead of looping."""
    found = []
    visited = set()

    def listing_failed(error):
        found.append(FolderEntry(error.filename or folder, f"cannot open the folder: {error.strerror}"))

    for root, folders, files in os.walk(folder, onerror=listing_failed, followlinks=True):
        real = os.path.realpath(root)
        if real in visited:
            folders[:] = []
            continue
        visited.add(real)
        found.extend(os.path.join(root, name) for name in files if _is_image(name))
    return sorted(found, key=lambda item: _components(item.path if isinstance(item, FolderEntry) else item))


def _components(path):
    return tuple(os.fsencode(path).split(b"/"))


def expand(paths):
    """Every file to scan, in order: a file as given, a folder's image files sorted.
    Yields paths, and a FolderEntry for what could not be listed or held no image file."""
    for path in paths:
        if os.path.isdir(path):
            entries = _folder_images(path)
            if not entries:
                yield FolderEntry(path, f"no image files in {path}", empty=True)
            yield from entries
        else:
            yield path
