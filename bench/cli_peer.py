#!/usr/bin/env python3
"""Reads a corpus folder by folder with a reader's own command, one process per image, and prints
how many images it read with the expected text: a peer measured in the same run as corpus_bench,
when only its command is at hand (a newer ZXingReader built from its repository, say).

    bench/cli_peer.py [--name NAME] READER_COMMAND CORPUS_DIR

The command is run as `READER_COMMAND -1 -formats FORMAT IMAGE` (ZXingReader's one-line output:
`IMAGE FORMAT "TEXT"` per barcode). Texts are compared as corpus_bench compares them for Code 93
and DataBar: a GS1 element string by its data, without parentheses or GS.
"""
import argparse
import pathlib
import re
import subprocess
import sys

# Folder name prefixes (up to the dash before the number) and the reader's format names.
FORMATS = {
    "code93": "Code93",
    "databar": "DataBar",
    "databarltd": "DataBarLimited",
    "databarexp": "DataBarExpanded",
    "databarexpstk": "DataBarExpanded",
}
GS = "\x1d"


def comparable(text):
    text = text.replace("<GS>", GS)
    return "".join(c for c in text if c not in "()" + GS)


def texts(command, fmt, image):
    run = subprocess.run([command, "-1", "-formats", fmt, str(image)], capture_output=True, text=True,
                         errors="replace", timeout=120)
    found = []
    for line in run.stdout.splitlines():
        match = re.search(r' "(.*)"$', line)
        if match:
            found.append(match.group(1))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--name", default="peer")
    parser.add_argument("command")
    parser.add_argument("corpus", type=pathlib.Path)
    args = parser.parse_args()
    rows = []
    total_images = total_read = 0
    for folder in sorted(p for p in args.corpus.iterdir() if p.is_dir()):
        fmt = FORMATS.get(folder.name.rsplit("-", 1)[0])
        if fmt is None:
            continue
        images = read = 0
        for image in sorted(folder.glob("*.png")):
            expected = image.with_suffix(".txt")
            if not expected.exists():
                continue
            images += 1
            want = comparable(expected.read_text(encoding="latin-1").strip("\r\n"))
            if any(comparable(t) == want for t in texts(args.command, fmt, image)):
                read += 1
        rows.append((folder.name, images, read))
        total_images += images
        total_read += read
    print(f"| folder | images | read: {args.name} |")
    print("|---|---|---|")
    for name, images, read in rows:
        print(f"| {name} | {images} | {read} |")
    print(f"| all | {total_images} | {total_read} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
