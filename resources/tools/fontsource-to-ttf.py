#!/usr/bin/env python3
"""Joins the per-script WOFF subsets of a fontsource npm package into one TrueType file.

Used once to make the committed faces (needs Debian's python3-fonttools):
    npm pack @fontsource/barlow-condensed && tar xzf fontsource-barlow-condensed-*.tgz
    tools/fontsource-to-ttf.py BarlowCondensed-Regular.ttf \
        package/files/barlow-condensed-{latin,latin-ext,vietnamese}-400-normal.woff

The first subset gives the glyph names; its legacy 'kern' table, which the merge
drops, is carried over, since that is the only kerning FreeType hands to JUCE.
"""
import sys
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont


def main(out, *subsets):
    with tempfile.TemporaryDirectory() as tmp:
        plain = []
        for i, path in enumerate(subsets):
            font = TTFont(path)
            font.flavor = None
            name = f"{tmp}/part{i}.ttf"
            font.save(name)
            plain.append(name)

        merged = Merger().merge(plain)
        first = TTFont(plain[0])
        if "kern" in first and "kern" not in merged:
            merged["kern"] = first["kern"]
        merged.save(out)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: fontsource-to-ttf.py OUT.ttf SUBSET.woff...")
    main(*sys.argv[1:])
