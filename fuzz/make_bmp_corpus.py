#!/usr/bin/env python3
"""Writes the seed corpus of the bitmap fuzzer: one tiny file of each form the reader takes.

Run from anywhere; the files go to corpus/bmp beside this script. Rerunning gives the same bytes.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "bmp")


def info_header(width, height, bits, compression=0, image_size=0, colours=0, size=40):
    head = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, image_size, 2835, 2835, colours, 0)
    return head + bytes(size - 40)


def file_of(header, palette, pixels, extra=b""):
    offset = 14 + len(header) + len(extra) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + extra + palette + pixels


def padded(row):
    return row + bytes(-len(row) % 4)


def palette(count, entry=4):
    out = b""
    for i in range(count):
        level = (i * 255 // max(count - 1, 1)) & 0xFF
        out += bytes([level, 255 - level, (level * 7) & 0xFF, 0][:entry])
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    w, h = 5, 3
    seeds = {}
    seeds["pal1.bmp"] = file_of(info_header(w, h, 1), palette(2), b"".join(padded(bytes([0b10101000])) for _ in range(h)))
    seeds["pal4.bmp"] = file_of(info_header(w, h, 4, colours=5), palette(5), b"".join(padded(bytes([0x01, 0x23, 0x40])) for _ in range(h)))
    seeds["pal8.bmp"] = file_of(info_header(w, -h, 8), palette(256), b"".join(padded(bytes(range(y, y + w))) for y in range(h)))
    seeds["rgb16.bmp"] = file_of(info_header(w, h, 16), b"", b"".join(padded(struct.pack("<5H", 0x7C00, 0x03E0, 0x001F, 0x7FFF, 0)) for _ in range(h)))
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    seeds["rgb16-565.bmp"] = file_of(info_header(w, h, 16, compression=3), b"", b"".join(padded(struct.pack("<5H", 0xF800, 0x07E0, 0x001F, 0xFFFF, 0)) for _ in range(h)), masks565)
    seeds["rgb24.bmp"] = file_of(info_header(w, h, 24), b"", b"".join(padded(bytes([10, 20, 30] * w)) for _ in range(h)))
    seeds["rgb32.bmp"] = file_of(info_header(w, h, 32), b"", b"".join(struct.pack("<5I", 0xFF0000, 0xFF00, 0xFF, 0xFFFFFF, 0) for _ in range(h)))
    v5 = bytearray(info_header(w, h, 32, compression=3, size=124))
    v5[40:52] = struct.pack("<III", 0x000003FF, 0x000FFC00, 0x3FF00000)
    seeds["rgb32-v5.bmp"] = file_of(bytes(v5), b"", b"".join(struct.pack("<5I", 0x3FF, 0xFFC00, 0x3FF00000, 0, 0x3FFFFFFF) for _ in range(h)))
    rle8 = bytes([3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 2, 1, 1, 1, 9, 0, 0, 0, 1])
    seeds["rle8.bmp"] = file_of(info_header(w, h, 8, compression=1, image_size=len(rle8)), palette(16), rle8)
    rle4 = bytes([5, 0x12, 0, 0, 0, 4, 0x34, 0x56, 0, 2, 1, 0, 2, 0x78, 0, 1])
    seeds["rle4.bmp"] = file_of(info_header(w, h, 4, compression=2, image_size=len(rle4)), palette(16), rle4)
    core = struct.pack("<IHHHH", 12, w, h, 1, 8)
    seeds["os2core.bmp"] = file_of(core, palette(256, entry=3), b"".join(padded(bytes(range(w))) for _ in range(h)))
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
