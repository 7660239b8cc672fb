#!/usr/bin/python3
"""Draws the toolbar pictures for dark button faces.

    editor/window/artwork/toolbar_dark.py

reads every picture of toolbar/ (16 x 16 and @2x) and writes the same
picture to toolbar-dark/, recoloured so that it reads on a dark face:

- the black outlines become a light grey, light enough to stand out on the
  face and still dark enough to set the white parts apart;
- every other colour that contrasts less than 3:1 with a typical dark face,
  grey (53, 53, 53), is blended towards white, keeping its hue, until it
  reaches 3:1 (the contrast the web's accessibility guidelines ask of
  pictures that carry meaning);
- the picture's transparent key colour stays exactly as it is, and no other
  colour is allowed to become it.

The result depends only on the pictures, so running the script again after
a picture of toolbar/ changes redraws its dark variant the same way. Needs
Python 3 with PIL (Debian: python3-pil).
"""

from pathlib import Path

from PIL import Image

HERE = Path(__file__).resolve().parent
SOURCE = HERE / "toolbar"
TARGET = HERE / "toolbar-dark"

LIGHT_GREY = (192, 192, 192)
DARK_RED = (128, 0, 0)
GREEN = (0, 128, 0)
TEAL = (0, 128, 128)
# The colour each picture draws transparent, as the toolbar's button table
# in Toolbar.cpp gives it.
KEY_COLOURS = {"find": DARK_RED, "www": DARK_RED, "about": DARK_RED, "mail": GREEN, "font": TEAL}

FACE = (53, 53, 53)
OUTLINE = (185, 185, 185)
MIN_CONTRAST = 3.0
BLEND_STEPS = 64


def luminance(colour):
    """Relative luminance of an sRGB colour, 0 (black) to 1 (white)."""

    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    """Contrast ratio of two colours, 1 (same) to 21 (black on white)."""
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def lightened(colour, key):
    if colour == (0, 0, 0):
        return OUTLINE
    for step in range(BLEND_STEPS + 1):
        t = step / BLEND_STEPS
        blended = tuple(round(c + t * (255 - c)) for c in colour)
        if blended != key and contrast(blended, FACE) >= MIN_CONTRAST:
            return blended
    return (255, 255, 255)


def draw_dark(source, target):
    key = KEY_COLOURS.get(source.stem.removesuffix("@2x"), LIGHT_GREY)
    image = Image.open(source).convert("RGBA")
    pixels = image.load()
    for y in range(image.height):
        for x in range(image.width):
            r, g, b, a = pixels[x, y]
            if (r, g, b) != key:
                pixels[x, y] = lightened((r, g, b), key) + (a,)
    image.save(target, "PNG")


def main():
    TARGET.mkdir(exist_ok=True)
    for source in sorted(SOURCE.glob("*.png")):
        draw_dark(source, TARGET / source.name)


if __name__ == "__main__":
    main()
