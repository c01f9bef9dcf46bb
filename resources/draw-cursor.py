#!/usr/bin/env python3
"""Draws the version page's link cursor: a 32 x 32 pointing hand, black outline on white, the
rest transparent, with the tip of the index finger at pixel (13, 9), the cursor's hot spot.

Run it from any directory; it rewrites link-cursor.png beside itself. The hand is built from
rectangles (fingers, palm, thumb); a pixel of the hand beside the outside is outline, the lines
between the fingers and the thumb's crease are drawn in, and the rest of the hand is white.
"""

import os
import struct
import zlib

SIZE = 32
HOT_SPOT = (13, 9)

# (left, top, right, bottom), inclusive, in pixels.
FINGERS = [
    (11, 9, 15, 21),   # index, pointing up: the middle of its tip is the hot spot
    (15, 13, 19, 21),  # middle
    (19, 14, 23, 21),  # ring
    (23, 16, 26, 22),  # little
]
PALM = [(10, 20, 26, 28), (12, 29, 24, 31)]  # the hand, then the wrist a little narrower
THUMB = [(5, 17, 8, 19), (6, 19, 9, 21), (7, 21, 10, 23), (8, 23, 11, 25), (9, 25, 11, 27)]
CREASE = [(10, 21), (11, 22), (11, 23), (12, 24), (12, 25)]  # where the thumb meets the palm


def hand():
    inside = set()
    for left, top, right, bottom in FINGERS + PALM + THUMB:
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                inside.add((x, y))
    # Rounded finger tips: a top corner of a finger that stands free (nothing of the hand above
    # it or beside it on the outer side) is cut off.
    for left, top, right, _ in FINGERS:
        for x, side in ((left, -1), (right, 1)):
            if (x, top - 1) not in inside and (x + side, top) not in inside:
                inside.discard((x, top))
    # A pixel of the hand beside (not only diagonally) the outside: a line one pixel wide.
    outline = {
        (x, y) for (x, y) in inside
        if any(n not in inside for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
    }
    # The lines between neighbouring fingers, down to the palm's top.
    for (_, top, right, _), (_, next_top, _, _) in zip(FINGERS, FINGERS[1:]):
        for y in range(min(top, next_top), PALM[0][1] + 1):
            if (right, y) in inside:
                outline.add((right, y))
    outline.update(CREASE)
    return inside, outline


def png(inside, outline):
    rows = []
    for y in range(SIZE):
        row = b"\0"
        for x in range(SIZE):
            if (x, y) in outline:
                row += bytes((0, 0, 0, 255))
            elif (x, y) in inside:
                row += bytes((255, 255, 255, 255))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    inside, outline = hand()
    assert HOT_SPOT in outline and (HOT_SPOT[0], HOT_SPOT[1] - 1) not in inside
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "link-cursor.png"), "wb") as out:
        out.write(png(inside, outline))
