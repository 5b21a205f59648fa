#!/usr/bin/env python3
"""Write a one-image, 24-bpp Windows ICO from raw RGB bytes.

usage: ico.py WIDTH HEIGHT OUT.ico < pixels.rgb

The input is WIDTH*HEIGHT*3 bytes, rows top to bottom (what
`convert x.png -depth 8 rgb:-` prints). The AND mask is all zero, so
every pixel is opaque; a 24-bit image has no alpha of its own.
"""
import struct
import sys


def ico_bytes(w, h, rgb):
    if not (1 <= w <= 256 and 1 <= h <= 256):
        raise ValueError("ICO images are 1..256 pixels a side")
    if len(rgb) != w * h * 3:
        raise ValueError("expected %d bytes of RGB, got %d" % (w * h * 3, len(rgb)))

    xor_stride = (w * 3 + 3) & ~3           # DIB rows are padded to 4 bytes
    and_stride = ((w + 31) // 32) * 4       # 1-bpp mask rows padded to 32 bits
    rows = []
    for y in range(h - 1, -1, -1):          # DIBs are stored bottom-up
        line = rgb[y * w * 3:(y + 1) * w * 3]
        bgr = bytearray(len(line))
        bgr[0::3] = line[2::3]
        bgr[1::3] = line[1::3]
        bgr[2::3] = line[0::3]
        rows.append(bytes(bgr) + b"\0" * (xor_stride - w * 3))
    xor = b"".join(rows)
    mask = b"\0" * (and_stride * h)

    # BITMAPINFOHEADER; the height counts the XOR image and the mask together
    dib = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 24, 0,
                      len(xor) + len(mask), 0, 0, 0, 0)
    image = dib + xor + mask

    header = struct.pack("<HHH", 0, 1, 1)   # reserved, type icon, one image
    offset = 6 + 16
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 24,
                        len(image), offset)
    return header + entry + image


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    w, h, out = int(argv[1]), int(argv[2]), argv[3]
    data = ico_bytes(w, h, sys.stdin.buffer.read())
    with open(out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
