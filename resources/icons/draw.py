#!/usr/bin/env python3
"""Draws the result window's toolbar pictures (16 x 16 PNG) from the pixel grids below.

Run it from any directory; it rewrites the PNG files beside itself. Each letter of a grid is one
pixel, coloured by the palette; "." is transparent.
"""

import os
import struct
import zlib

PALETTE = {
    ".": (0, 0, 0, 0),
    "k": (32, 32, 40, 255),      # outline
    "b": (40, 80, 168, 255),     # disk body
    "l": (96, 144, 216, 255),    # disk highlight
    "w": (255, 255, 255, 255),   # paper, label
    "g": (160, 164, 172, 255),   # shutter, fold
    "s": (208, 212, 220, 255),   # light grey
    "t": (120, 124, 136, 255),   # text lines
    "d": (150, 96, 48, 255),     # door wood
    "e": (196, 136, 72, 255),    # door panel light
    "f": (88, 56, 28, 255),      # frame
    "y": (240, 200, 40, 255),    # knob
    "o": (90, 90, 100, 255),     # dark opening
}

ICONS = {
    # A floppy disk: shutter at the top, label below.
    "save": [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kbbgggggggbbbk.",
        ".kbbgggggkgbbbk.",
        ".kbbgggggkgbbbk.",
        ".kbbgggggggbbbk.",
        ".kblllllllllbbk.",
        ".kbbbbbbbbbbbbk.",
        ".kbwwwwwwwwwwbk.",
        ".kbwttttttttwbk.",
        ".kbwwwwwwwwwwbk.",
        ".kbwttttttttwbk.",
        ".kbwwwwwwwwwwbk.",
        ".kbwwwwwwwwwwbk.",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    # A door standing ajar in its frame, with a knob.
    "exit": [
        "................",
        "...ffffffffff...",
        "...foooooooof...",
        "...fokkkkkkkf...",
        "...fokdddddkf...",
        "...fokdeeedkf...",
        "...fokdeeedkf...",
        "...fokdddddkf...",
        "...fokddddykf...",
        "...fokdddddkf...",
        "...fokdeeedkf...",
        "...fokdeeedkf...",
        "...fokdddddkf...",
        "...fokkkkkkkf...",
        "..ffffffffffff..",
        "................",
    ],
    # One sheet of paper with a folded corner and lines of text.
    "copy": [
        "................",
        "...kkkkkkkk.....",
        "...kwwwwwwkk....",
        "...kwwwwwwkgk...",
        "...kwttttwkkkk..",
        "...kwwwwwwwwwk..",
        "...kwttttttwwk..",
        "...kwwwwwwwwwk..",
        "...kwttttttwwk..",
        "...kwwwwwwwwwk..",
        "...kwttttttwwk..",
        "...kwwwwwwwwwk..",
        "...kwttttwwwwk..",
        "...kwwwwwwwwwk..",
        "...kkkkkkkkkkk..",
        "................",
    ],
    # Three sheets stacked, each one offset from the one behind it.
    "copyall": [
        "................",
        ".....kkkkkkkkkk.",
        ".....kssssssssk.",
        "...kkkkkkkkkksk.",
        "...kssssssssksk.",
        ".kkkkkkkkkksksk.",
        ".kwwwwwwwwksksk.",
        ".kwttttttwksksk.",
        ".kwwwwwwwwksksk.",
        ".kwttttttwksksk.",
        ".kwwwwwwwwkskkk.",
        ".kwttttwwwksk...",
        ".kwwwwwwwwkkk...",
        ".kwttttttwk.....",
        ".kkkkkkkkkk.....",
        "................",
    ],
}


def png(grid):
    assert len(grid) == 16 and all(len(row) == 16 for row in grid), grid
    raw = b"".join(b"\0" + b"".join(bytes(PALETTE[c]) for c in row) for row in grid)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, grid in ICONS.items():
        with open(os.path.join(here, name + ".png"), "wb") as out:
            out.write(png(grid))
