#!/usr/bin/env python3
"""Writes the seed GIFs of gif_blocks_fuzz into seeds/gif_blocks_fuzz/:
an animated GIF (three frames, each disposal, a comment and the looping
extension), an interlaced one, one whose frame has a local colour table,
a plain text frame, and a truncated copy of the animated one. The pixels
are LZW coded with growing code sizes, as a real encoder writes them."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "seeds", "gif_blocks_fuzz")


def lzw(pixels, min_size):
    clear, stop = 1 << min_size, (1 << min_size) + 1
    size, next_code = min_size + 1, stop + 1
    table = {(i,): i for i in range(clear)}
    codes = [(clear, size)]
    w = ()
    for p in pixels:
        wp = w + (p,)
        if wp in table:
            w = wp
            continue
        codes.append((table[w], size))
        if next_code < 4096:
            table[wp] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            codes.append((clear, size))
            table = {(i,): i for i in range(clear)}
            size, next_code = min_size + 1, stop + 1
        w = (p,)
    if w:
        codes.append((table[w], size))
    codes.append((stop, size))
    bits, count, out = 0, 0, bytearray()
    for code, n in codes:
        bits |= code << count
        count += n
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = bytearray([min_size])
    for i in range(0, len(out), 255):
        piece = out[i:i + 255]
        blocks += bytes([len(piece)]) + piece
    return bytes(blocks + b"\x00")


def table(colours):
    return b"".join(bytes(c) for c in colours)


GLOBAL = [(0, 0, 0), (255, 0, 0), (0, 0, 255), (0, 255, 0)]
LOCAL = [(255, 255, 0), (0, 255, 255), (255, 0, 255), (255, 255, 255),
         (128, 0, 0), (0, 128, 0), (0, 0, 128), (128, 128, 128)]


def header(width, height, colours):
    bits = max(1, (len(colours) - 1).bit_length())
    packed = 0x80 | ((bits - 1) << 4) | (bits - 1)
    return b"GIF89a" + struct.pack("<HHBBB", width, height, packed, 0, 0) + table(colours)


def control(delay, disposal, transparent=None):
    flags = (disposal << 2) | (1 if transparent is not None else 0)
    return b"\x21\xF9\x04" + struct.pack("<BHB", flags, delay, transparent or 0) + b"\x00"


def image(left, top, width, height, pixels, local=None, interlaced=False):
    packed = 0x40 if interlaced else 0
    extra = b""
    min_size = 2
    if local:
        bits = max(1, (len(local) - 1).bit_length())
        packed |= 0x80 | (bits - 1)
        extra = table(local)
        min_size = max(2, bits)
    return (b"\x2C" + struct.pack("<HHHHB", left, top, width, height, packed) + extra +
            lzw(pixels, min_size))


def interlace(rows):
    order = list(range(0, len(rows), 8)) + list(range(4, len(rows), 8)) + \
        list(range(2, len(rows), 4)) + list(range(1, len(rows), 2))
    return [p for r in order for p in rows[r]]


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    w, h = 16, 12
    frames = []
    for n, disposal in enumerate((1, 2, 3)):
        pixels = [((x + y + n) // 3) % 4 for y in range(h) for x in range(w)]
        frames.append(control(10 + n * 5, disposal, 0 if n == 2 else None) + image(0, 0, w, h, pixels))
    small = [(x * y) % 4 for y in range(5) for x in range(6)]
    frames.append(control(20, 0) + image(5, 4, 6, 5, small))
    animated = (header(w, h, GLOBAL) + b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00" +
                b"\x21\xFE\x05seeds\x00" + b"".join(frames) + b"\x3B")
    write("animated.gif", animated)
    write("truncated.gif", animated[:len(animated) * 2 // 3])

    rows = [[(x // 4 + y) % 4 for x in range(w)] for y in range(h)]
    write("interlaced.gif", header(w, h, GLOBAL) + image(0, 0, w, h, interlace(rows), interlaced=True) + b"\x3B")

    local = [(x + 2 * y) % 8 for y in range(h) for x in range(w)]
    write("local-table.gif", header(w, h, GLOBAL) + control(15, 1) + image(0, 0, w, h, [0] * (w * h)) +
          control(15, 1) + image(2, 2, w - 4, h - 4, local[:(w - 4) * (h - 4)], local=LOCAL) + b"\x3B")

    text = (b"\x21\x01\x0C" + struct.pack("<HHHHBBBB", 0, 0, w, h, 4, 8, 1, 0) + b"\x05Hello\x00")
    write("plain-text.gif", header(w, h, GLOBAL) + control(10, 0) + text +
          control(10, 0) + image(0, 0, w, h, [1] * (w * h)) + b"\x3B")


if __name__ == "__main__":
    main()
