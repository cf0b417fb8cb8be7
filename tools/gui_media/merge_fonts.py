#!/usr/bin/env python3
"""The GUI's face: a base font with the letters it lacks taken from a fallback.

    merge_fonts.py <base.ttf> <fallback.ttf> <family name> <out.ttf>

The GUI draws a whole window in one face, with no fallback of its own, so a
name in letters the base lacks (Japanese, Chinese, Korean) would lose them.
The base's glyphs are kept as they are, so text it could draw looks the same;
each letter of the Basic Multilingual Plane it has not (but no control
character) is copied from the fallback, scaled to the base's units and without hinting. The result gets a
family name of its own, as the base's licence asks of a changed font.
"""
import sys
import unicodedata

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram


def main(base_path, fallback_path, family, out_path):
    base = TTFont(base_path)
    fallback = TTFont(fallback_path)
    scale = base["head"].unitsPerEm / fallback["head"].unitsPerEm
    base_cmap = base.getBestCmap()
    # No control characters: the GUI's edit boxes take any key's character the
    # face can draw, and a key without one comes as U+0000.
    wanted = {
        cp: name
        for cp, name in fallback.getBestCmap().items()
        if cp <= 0xFFFF and cp not in base_cmap and unicodedata.category(chr(cp)) != "Cc"
    }

    source = fallback["glyf"]
    copied = []
    renamed = {}

    def take(name):
        if name in renamed:
            return
        renamed[name] = "fallback." + name
        glyph = source[name]
        if glyph.isComposite():
            for component in glyph.components:
                take(component.glyphName)
        copied.append(name)

    for name in sorted(set(wanted.values())):
        take(name)

    glyf = base["glyf"]
    hmtx = base["hmtx"]
    order = base.getGlyphOrder() + [renamed[name] for name in copied]
    empty = ttProgram.Program()
    empty.fromBytecode(b"")
    # The fallback is read only for this: its glyphs are changed in place.
    for name in copied:
        glyph = source[name]
        if glyph.isComposite():
            for component in glyph.components:
                component.glyphName = renamed[component.glyphName]
                component.x = round(component.x * scale)
                component.y = round(component.y * scale)
        elif glyph.numberOfContours > 0:
            glyph.coordinates.scale((scale, scale))
            glyph.coordinates.toInt()
        if hasattr(glyph, "program"):
            glyph.program = empty
        glyf.glyphs[renamed[name]] = glyph
        advance, bearing = fallback["hmtx"][name]
        hmtx.metrics[renamed[name]] = (round(advance * scale), round(bearing * scale))
    glyf.glyphOrder = order
    base.setGlyphOrder(order)
    # Writing a composite glyph looks each component up by name; the table's
    # own lookup searches the whole order each time, which took a third of the
    # merge. A dictionary finds it at once.
    ids = {name: glyph_id for glyph_id, name in enumerate(order)}
    glyf.getGlyphID = ids.__getitem__

    for table in base["cmap"].tables:
        if table.isUnicode():
            for cp, name in wanted.items():
                table.cmap[cp] = renamed[name]

    # Tens of thousands of glyph names would only make the file larger.
    base["post"].formatType = 3.0
    for record in base["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = family
        elif record.nameID == 6:
            record.string = family.replace(" ", "")
        elif record.nameID == 3:
            record.string = family + " (merged)"
    base.save(out_path)
    print("%s: %d glyphs, %d letters taken from %s" % (out_path, len(order), len(wanted), fallback_path))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
