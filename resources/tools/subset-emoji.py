#!/usr/bin/env python3
"""Cuts the monochrome emoji face down to the characters the editor draws with it.

Used once to make the committed NotoEmoji-Regular.ttf (needs Debian's python3-fonttools):
    npm pack @fontsource/noto-emoji@5.3.2 && tar xzf fontsource-noto-emoji-5.3.2.tgz
    tools/subset-emoji.py NotoEmoji-Regular.ttf package/files/noto-emoji-3-400-normal.woff U+1F4DA

The output is the same bytes on every run: the header's modification time is
kept as the source has it.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main(out, source, *codepoints):
    options = subset.Options()
    options.layout_features = []    # no ligatures or sequences: single characters only
    options.name_IDs = ["*"]        # keep the family and licence records
    options.notdef_outline = True
    options.hinting = False

    font = TTFont(source, recalcTimestamp=False)
    font.flavor = None

    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[int(c.removeprefix("U+"), 16) for c in codepoints])
    subsetter.subset(font)

    missing = [c for c in codepoints if int(c.removeprefix("U+"), 16) not in font.getBestCmap()]
    if missing:
        sys.exit(f"not in {source}: {' '.join(missing)}")

    font.save(out)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit("usage: subset-emoji.py OUT.ttf SOURCE.woff U+XXXX...")
    main(*sys.argv[1:])
