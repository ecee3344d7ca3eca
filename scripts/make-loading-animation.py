#!/usr/bin/env python3
"""Draws the quality editors' loading animation: eight dots on a ring, one lit and a fading
trail behind it, on the pop-up's surface colour. Writes an animated GIF (no dependencies)."""
import math
import struct
import sys

SIZE = 32
FRAMES = 8
SURFACE = (0x22, 0x25, 0x32)
ACCENT = (0x94, 0xA6, 0xFF)
LEVELS = 16  # shades from the surface to the accent


def shade(t):
    return tuple(round(s + (a - s) * t) for s, a in zip(SURFACE, ACCENT))


def frame(step):
    pixels = bytearray(SIZE * SIZE)
    centre = (SIZE - 1) / 2
    for i in range(FRAMES):
        angle = 2 * math.pi * i / FRAMES - math.pi / 2
        cx = centre + 11 * math.cos(angle)
        cy = centre + 11 * math.sin(angle)
        age = (step - i) % FRAMES
        strength = max(0.18, 1 - age / 5)
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x - cx, y - cy)
                cover = max(0.0, min(1.0, 3.2 - d))  # a dot of radius ~3 with a soft edge
                if cover > 0:
                    level = round(cover * strength * (LEVELS - 1))
                    pixels[y * SIZE + x] = max(pixels[y * SIZE + x], level)
    return bytes(pixels)


def lzw(data, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {bytes([i]): i for i in range(clear)}
    size, next_code = min_size + 1, end + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    w = b""
    for c in data:
        wc = w + bytes([c])
        if wc in table:
            w = wc
            continue
        emit(table[w])
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([i]): i for i in range(clear)}
            size, next_code = min_size + 1, end + 1
        w = bytes([c])
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def main(path):
    palette = b"".join(bytes(shade(i / (LEVELS - 1))) for i in range(LEVELS))
    gif = bytearray(b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0xF0 | 3, 0, 0) + palette)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for step in range(FRAMES):
        gif += b"\x21\xF9\x04\x00" + struct.pack("<H", 10) + b"\x00\x00"  # 100 ms a frame
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        data = lzw(frame(step), 4)
        gif += b"\x04"
        for i in range(0, len(data), 255):
            chunk = data[i:i + 255]
            gif += bytes([len(chunk)]) + chunk
        gif += b"\x00"
    gif += b"\x3B"
    with open(path, "wb") as f:
        f.write(gif)


if __name__ == "__main__":
    main(sys.argv[1])
