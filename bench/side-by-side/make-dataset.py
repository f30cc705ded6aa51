#!/usr/bin/env python3
"""Writes the side-by-side benchmark's screen saver: 64 MiB in all, the same bytes on every run.

    make-dataset.py FOLDER

FOLDER gets the engine (`Bench Reef.scr`), a preview (`preview.bmp`), a licence (`licence.rtf`),
`saver.toml` (the manifest saverpack builds from) and `data/` with 200 data files in 8 folders:
half of them text and bitmaps that implode well, half random bytes that do not. `files.tsv` lists
every file an install writes, as its path relative to FOLDER, a tab and its destination kind
(`engine` or `data`), for the scripts that write the other installers and check the installs.
"""
import os
import random
import struct
import sys

MIB = 1024 * 1024
TOTAL = 64 * MIB
SAVER = "Bench Reef"
FOLDERS = 8
DATA_FILES = 200
WORDS = [b"reef ", b"coral ", b"tide ", b"lagoon ", b"current ", b"shoal ", b"kelp ",
         b"anemone ", b"drift ", b"\r\n", b"the ", b"of ", b"a ", b"sea ", b"swell "]


def text_bytes(size, rng):
    out = bytearray()
    while len(out) < size:
        out += b"".join(rng.choices(WORDS, k=4096))
    return bytes(out[:size])


def bitmap_bytes(size, rng):
    """A 24-bit bottom-up BMP of about size bytes: soft gradients with a little grain, as a
    rendered picture has."""
    width = 512
    row = width * 3
    height = max(1, (size - 54) // row)
    fx, fy, grain = rng.randrange(1, 5), rng.randrange(1, 5), rng.randrange(2, 9)
    rows = []
    for y in range(height):
        noise = rng.randbytes(width)
        rows.append(bytes(
            ((x * fx + y * fy + (noise[x] % grain)) >> c) & 0xFF
            for x in range(width) for c in (0, 1, 2)))
    pixels = b"".join(rows)
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-dataset.py FOLDER")
    root = sys.argv[1]
    rng = random.Random(22)
    listing = []

    # The engine: a program's mix of code-like noise and text (strings, tables).
    engine = b"MZ" + b"".join(
        (text_bytes(4096, rng) if i % 3 == 0 else rng.randbytes(4096)) for i in range(512))
    write(os.path.join(root, SAVER + ".scr"), engine)
    listing.append((SAVER + ".scr", "engine"))
    preview = bitmap_bytes(640 * 1024, rng)
    write(os.path.join(root, "preview.bmp"), preview)
    licence = (b"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs18 Bench Reef licence\\par "
               + text_bytes(16 * 1024, rng).replace(b"\r\n", b"\\par ") + b"}")
    write(os.path.join(root, "licence.rtf"), licence)

    remaining = TOTAL - len(engine) - len(preview) - len(licence)
    share = remaining // DATA_FILES
    for i in range(DATA_FILES):
        # Sizes vary around the mean (from half to one and a half of it); the last file takes
        # what is left, so the whole set is exactly 64 MiB.
        size = share // 2 + (i * 7919) % share if i < DATA_FILES - 1 else remaining
        remaining -= size
        folder = "scene%d" % (i % FOLDERS)
        if i % 2:
            name, data = "noise%03d.bin" % i, rng.randbytes(size)
        elif i % 4 == 0:
            name, data = "notes%03d.txt" % i, text_bytes(size, rng)
        else:
            name, data = "frame%03d.bmp" % i, bitmap_bytes(size, rng)
        path = os.path.join("data", folder, name)
        write(os.path.join(root, path), data)
        listing.append((path, "data"))

    with open(os.path.join(root, "saver.toml"), "w") as f:
        f.write("""# The side-by-side benchmark's saver, packed with the default storage.
installMode = 1
hasLicense = true
hasPostInstallFile = false
carriesFlashInstaller = false
flashAXInstallerVersion = 0
offerControlPanel = false
saverName = "%s"

[slots.3]
file = "preview.bmp"
kind = 7

[slots.4]
file = "licence.rtf"
kind = 7

[slots.6]
file = "%s.scr"
kind = 2

[slots.8]
name = "reef.dat"
kind = 7

[slots.8.saverData]
folder = "data"
""" % (SAVER, SAVER))
    with open(os.path.join(root, "files.tsv"), "w") as f:
        for path, kind in listing:
            f.write("%s\t%s\n" % (path, kind))


if __name__ == "__main__":
    main()
