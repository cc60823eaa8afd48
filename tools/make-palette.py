#!/usr/bin/env python3
"""Writes data/8bit.Wgd, the palette file that gives the red, green and blue of each script
colour number in the direct-colour modes.

The file holds 256 records of 6 bytes: red, green and blue as little-endian signed 16-bit
values from 0 to 255. Its colours are those of the VGA's default 256-colour palette (the one
the emulated adapter loads into its DAC at every mode set), each 6-bit DAC component v turned
into 8 bits as round(v * 255 / 63), so that a script written for 256 colours looks the same
in every depth.

Usage: tools/make-palette.py [output]   (default: data/8bit.Wgd beside this directory)
"""
import os
import struct
import sys


def hue_ring(levels):
    lo, hi = levels[0], levels[4]
    ring = []
    ring += [(levels[i], lo, hi) for i in range(0, 4)]      # blue to magenta
    ring += [(hi, lo, levels[i]) for i in range(4, 0, -1)]  # magenta to red
    ring += [(hi, levels[i], lo) for i in range(0, 4)]      # red to yellow
    ring += [(levels[i], hi, lo) for i in range(4, 0, -1)]  # yellow to green
    ring += [(lo, hi, levels[i]) for i in range(0, 4)]      # green to cyan
    ring += [(lo, levels[i], hi) for i in range(4, 0, -1)]  # cyan to blue
    return ring


def default_palette():
    text = [(0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0), (42, 42, 42),
            (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21), (63, 21, 63), (63, 63, 21),
            (63, 63, 63)]
    greys = [(g, g, g) for g in (0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63)]
    rings = [(0, 16, 31, 47, 63), (31, 39, 47, 55, 63), (45, 49, 54, 58, 63),
             (0, 7, 14, 21, 28), (14, 17, 21, 24, 28), (20, 22, 24, 26, 28),
             (0, 4, 8, 12, 16), (8, 10, 12, 14, 16), (11, 12, 13, 15, 16)]
    palette = text + greys
    for levels in rings:
        palette += hue_ring(levels)
    palette += [(0, 0, 0)] * (256 - len(palette))
    return palette


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "8bit.Wgd")
    with open(out, "wb") as f:
        for entry in default_palette():
            f.write(struct.pack("<hhh", *(int(v * 255 / 63 + 0.5) for v in entry)))


if __name__ == "__main__":
    main()
