#!/usr/bin/env python3
"""Turns the text picture of the program's icon into a Windows .ico file.

The input has a "palette" section (one line per colour: a letter, RRGGBB, a name; at most 16, in the
order of the icon's colour table) and a "picture" section of 32 rows of 32 letters, top row first,
where "." is transparent. The output holds one image: 32 x 32 pixels, 4 bits per pixel, with its
16-entry colour table and a 1-bit transparency mask.

usage: make_icon.py icon.txt out.ico
"""

import os
import struct
import sys
import tempfile

SIZE = 32
COLOURS = 16
TRANSPARENT = "."


class PictureError(Exception):
    pass


def parse(text, source):
    palette = {}  # letter -> (index, (red, green, blue))
    rows = []
    section = None
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.rstrip()
        where = f"{source}:{number}"
        if not line or line.startswith("#"):
            continue
        if line in ("palette", "picture"):
            section = line
            continue
        if section == "palette":
            fields = line.split(None, 2)
            if len(fields) < 2 or len(fields[0]) != 1 or len(fields[1]) != 6:
                raise PictureError(f"{where}: a palette line is: letter RRGGBB name")
            letter, hex_colour = fields[0], fields[1]
            if letter == TRANSPARENT or letter in palette:
                raise PictureError(f"{where}: letter '{letter}' is reserved or already used")
            try:
                value = int(hex_colour, 16)
            except ValueError:
                raise PictureError(f"{where}: '{hex_colour}' is not a colour in RRGGBB form") from None
            if len(palette) == COLOURS:
                raise PictureError(f"{where}: more than {COLOURS} colours")
            palette[letter] = (len(palette), ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF))
        elif section == "picture":
            if len(line) != SIZE:
                raise PictureError(f"{where}: a picture row has {SIZE} letters, this one {len(line)}")
            for letter in line:
                if letter != TRANSPARENT and letter not in palette:
                    raise PictureError(f"{where}: letter '{letter}' is not in the palette")
            rows.append(line)
        else:
            raise PictureError(f"{where}: text before the 'palette' section")
    if len(rows) != SIZE:
        raise PictureError(f"{source}: the picture has {len(rows)} rows, an icon needs {SIZE}")
    if not palette:
        raise PictureError(f"{source}: no palette")
    return palette, rows


def build_icon(palette, rows):
    table = [(0, 0, 0)] * COLOURS
    for index, colour in palette.values():
        table[index] = colour

    # Pixel rows are stored bottom row first, two pixels per byte, the left one in the high nibble.
    colour_bits = bytearray()
    mask_bits = bytearray()
    for row in reversed(rows):
        for x in range(0, SIZE, 2):
            left = palette[row[x]][0] if row[x] != TRANSPARENT else 0
            right = palette[row[x + 1]][0] if row[x + 1] != TRANSPARENT else 0
            colour_bits.append(left << 4 | right)
        mask = 0
        for x, letter in enumerate(row):
            if letter == TRANSPARENT:
                mask |= 1 << (SIZE - 1 - x)
        mask_bits += struct.pack(">I", mask)  # 32 bits: already a whole number of 4-byte units

    image = bytearray()
    image += struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(colour_bits) + len(mask_bits), 0, 0, COLOURS, 0)
    for red, green, blue in table:
        image += bytes((blue, green, red, 0))
    image += colour_bits
    image += mask_bits

    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, COLOURS, 0, 1, 4, len(image), 6 + 16)
    return header + entry + bytes(image)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, target = argv[1], argv[2]
    try:
        with open(source, encoding="ascii") as stream:
            palette, rows = parse(stream.read(), source)
    except (OSError, UnicodeDecodeError) as error:
        print(f"make_icon: cannot read {source}: {error}", file=sys.stderr)
        return 1
    except PictureError as error:
        print(f"make_icon: {error}", file=sys.stderr)
        return 1
    data = build_icon(palette, rows)
    # Write beside the target and rename, so a failed run never leaves half an icon behind.
    folder = os.path.dirname(os.path.abspath(target))
    handle, temporary = tempfile.mkstemp(dir=folder, suffix=".ico.part")
    try:
        with os.fdopen(handle, "wb") as stream:
            stream.write(data)
        os.chmod(temporary, 0o644)
        os.replace(temporary, target)
    except OSError as error:
        os.unlink(temporary)
        print(f"make_icon: cannot write {target}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
