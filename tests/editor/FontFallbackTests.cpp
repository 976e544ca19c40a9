// The faces draw what they lack from Unifont and the emoji face: every text
// that the editor puts on screen must resolve to real glyphs. FreeType,
// asked directly on the embedded font data, is the judge of which face has
// which character.
#include "BinaryData.h"
#include "EditorTestSupport.h"
#include "editor/FallbackTypeface.h"
#include "editor/FontCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>

using namespace tavo::test;

namespace
{
// A font compiled into the binary: its file name for traces, and its bytes and length as
// BinaryData gives them.
struct EmbeddedFont
{
    const char* file;
    const char* data;
    int size;
};

const EmbeddedFont averia { "AveriaGruesaLibre-Regular.ttf", BinaryData::AveriaGruesaLibreRegular_ttf, BinaryData::AveriaGruesaLibreRegular_ttfSize };
const EmbeddedFont barlow { "BarlowCondensed-Regular.ttf", BinaryData::BarlowCondensedRegular_ttf, BinaryData::BarlowCondensedRegular_ttfSize };
const EmbeddedFont amarna { "Amarna-Regular.ttf", BinaryData::AmarnaRegular_ttf, BinaryData::AmarnaRegular_ttfSize };
const EmbeddedFont unifont { "unifont.otf", BinaryData::unifont_otf, BinaryData::unifont_otfSize };
const EmbeddedFont emoji { "NotoEmoji-Regular.ttf", BinaryData::NotoEmojiRegular_ttf, BinaryData::NotoEmojiRegular_ttfSize };

// One face of the font data opened by FreeType itself.
class FreeTypeFace
{
public:
    // Each instance opens its own FreeType library and face, so faces never share state between
    // checks. Face 0 of the data is opened.
    explicit FreeTypeFace (const EmbeddedFont& font)
    {
        FT_Init_FreeType (&library);
        FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (font.data), font.size, 0, &face);
    }

    ~FreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        FT_Done_FreeType (library);
    }

    // True only when the face's character map gives a glyph index other than 0 for the character;
    // index 0 is FreeType's missing glyph.
    bool has (juce::juce_wchar c) const { return face != nullptr && FT_Get_Char_Index (face, (FT_ULong) c) != 0; }

    std::set<char32_t> characters() const
    {
        std::set<char32_t> all;
        FT_UInt glyph = 0;
        // Walks the active character map in ascending order. FreeType returns glyph index 0 once
        // no character is left, which ends the loop, and also at once for an empty map.
        for (auto c = FT_Get_First_Char (face, &glyph); glyph != 0; c = FT_Get_Next_Char (face, c, &glyph))
            all.insert ((char32_t) c);
        return all;
    }

    // Public so that the tests can read the family name FreeType reports for the face.
    FT_Face face = nullptr;

private:
    FT_Library library = nullptr;
};

// Reads the literal as UTF-8, so each multi-byte sequence in the tables becomes one character of
// the String.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

enum class Drawn { uiFace, unifontFace, brandingFace };

// Every text that the editor shell and the filter row put on screen:
// button texts, tooltips, list items, menus, dialogs and message boxes,
// labels and the number formats, with the face that draws each.
struct ScreenText
{
    Drawn face;
    const char* text;
};

// Each entry is checked on its own in the glyph test below, so the test reports exactly which text
// fails.
const ScreenText screenTexts[] {
    // Top bar buttons and tooltips.
    { Drawn::uiFace, "<" }, { Drawn::uiFace, ">" }, { Drawn::uiFace, "?" }, { Drawn::uiFace, "P" }, { Drawn::uiFace, "L" },
    { Drawn::uiFace, "\xf0\x9f\x93\x9a" },
    { Drawn::unifontFace, "\xe2\x98\xb0" }, { Drawn::unifontFace, "\xe2\x86\xa9" }, { Drawn::unifontFace, "\xe2\x86\xaa" },
    { Drawn::unifontFace, "\xe2\x8f\xbb" },
    { Drawn::uiFace, "preset management" }, { Drawn::uiFace, "tooltips on/off." }, { Drawn::uiFace, "Undo, CTRL-Z" },
    { Drawn::uiFace, "Redo, CTRL-Y" },
    { Drawn::uiFace, "performance mode -- skip the save/discard dialog when switching presets" },
    { Drawn::uiFace, "logo on/off" },
    { Drawn::uiFace, "power \xe2\x80\x94 lit means the plugin is engaged; unlit is a true bypass." },
    // The slot list.
    { Drawn::uiFace, "* 000  Init" }, { Drawn::uiFace, "005  (empty)" }, { Drawn::uiFace, "012  (unnamed)" },
    // Preset dialogs.
    { Drawn::uiFace, "Preset modified" }, { Drawn::uiFace, "This preset has been modified." },
    { Drawn::uiFace, "Save as new preset" }, { Drawn::uiFace, "Overwrite current" }, { Drawn::uiFace, "Discard" },
    { Drawn::uiFace, "Save preset as..." }, { Drawn::uiFace, "Pick a slot (1-127) and a name." },
    { Drawn::uiFace, "Slot (1-127):" }, { Drawn::uiFace, "Name:" }, { Drawn::uiFace, "Save" }, { Drawn::uiFace, "Cancel" },
    { Drawn::uiFace, "Rename/Edit preset" }, { Drawn::uiFace, "Rename/Edit slot 42" }, { Drawn::uiFace, "OK" },
    { Drawn::uiFace, "Destination slot (1-127):" }, { Drawn::uiFace, "Overwrite preset slot?" },
    { Drawn::uiFace, "Overwrite slot 5 (\"Pad\")?" }, { Drawn::uiFace, "Overwrite" },
    // Preset menu, file and clipboard actions.
    { Drawn::uiFace, "Save As..." }, { Drawn::uiFace, "Rename/Edit..." }, { Drawn::uiFace, "Copy" }, { Drawn::uiFace, "Paste" },
    { Drawn::uiFace, "Import preset..." }, { Drawn::uiFace, "Export preset..." }, { Drawn::uiFace, "Import bank..." },
    { Drawn::uiFace, "Export bank..." }, { Drawn::uiFace, "Paste preset into slot..." },
    { Drawn::uiFace, "Import preset into slot..." }, { Drawn::uiFace, "Import preset XML" },
    { Drawn::uiFace, "Export preset to XML" }, { Drawn::uiFace, "Import preset bank (replaces all slots)" },
    { Drawn::uiFace, "Export preset bank to XML" }, { Drawn::uiFace, "Replace entire preset bank?" },
    { Drawn::uiFace, "This will erase all 12 used slot(s) and replace them with the file's contents. Continue?" },
    { Drawn::uiFace, "Replace" }, { Drawn::uiFace, "Import preset" }, { Drawn::uiFace, "Export preset" },
    { Drawn::uiFace, "Import bank" }, { Drawn::uiFace, "Export bank" },
    { Drawn::uiFace, "Clipboard does not contain a Tavo preset." },
    { Drawn::uiFace, "Could not import the preset. The clipboard content may be from an incompatible version." },
    { Drawn::uiFace, "Could not import preset. The file may be missing, malformed, or from an incompatible version." },
    { Drawn::uiFace, "Export failed. The file could not be written \xe2\x80\x94 check disk space and permissions." },
    { Drawn::uiFace, "File is not a valid Tavo preset bank." },
    // Help menu and About box.
    { Drawn::uiFace, "Kolm Music" }, { Drawn::uiFace, "Tavo" }, { Drawn::uiFace, "Help" },
    { Drawn::uiFace, "Tavo on YouTube (TBA)" }, { Drawn::uiFace, "Community" },
    { Drawn::uiFace, "Report a bug or suggest a feature" }, { Drawn::uiFace, "Check for updates" },
    { Drawn::uiFace, "Refresh controls" }, { Drawn::uiFace, "About" }, { Drawn::uiFace, "About Tavo" },
    { Drawn::uiFace, "Tavo v1.0.0" }, { Drawn::uiFace, "A stereo equaliser for mid/side and left/right work." },
    { Drawn::uiFace, "Made by Kolm.Net." }, { Drawn::uiFace, "Contact: TBA" },
    // Filter row: tabs, buttons, captions, tooltips, menu and readouts.
    { Drawn::uiFace, "A" }, { Drawn::uiFace, "B" }, { Drawn::uiFace, "M" }, { Drawn::uiFace, "S" }, { Drawn::uiFace, "R" },
    { Drawn::uiFace, "Link" }, { Drawn::uiFace, "L/R" }, { Drawn::uiFace, "M/S" }, { Drawn::uiFace, "X" },
    { Drawn::uiFace, "Dry" }, { Drawn::uiFace, "Wet" }, { Drawn::uiFace, "Mono" }, { Drawn::uiFace, "Sides" },
    { Drawn::unifontFace, "\xce\x94" }, { Drawn::unifontFace, "\xc3\x98" },
    { Drawn::uiFace, "P=HP/LP Pass filters, X=tilt EQ" },
    { Drawn::uiFace, "L/R = normal stereo. M/S = left tab EQs the mid (center), right tab the side (stereo edges)." },
    { Drawn::uiFace, "on: link channels. off: restore previous. double click reset just these to their default" },
    { Drawn::uiFace, "mix \xe2\x80\x94 L/R mode: dry against EQ'd, default 100%. M/S mode: mono (left end) to sides (right end), default 50% = neutral. Level stays flat across the travel." },
    { Drawn::uiFace, "Channel L. Double-click to reset L's filter to defaults." },
    { Drawn::uiFace, "click to cycle \xe2\x80\x94 delta monitor / polarity flip (both channels). Double-click to reset." },
    { Drawn::uiFace, "Ch S: click to cycle \xe2\x80\x94 delta monitor. Double-click to reset." },
    { Drawn::uiFace, "Bass Tilt: 120 Hz    Gain: +3.0 dB    (drag \xe2\x86\x94 pivot, \xe2\x86\x95 tilt)" },
    { Drawn::uiFace, "Treble Tilt: 8.50 kHz    Gain: -1.5 dB    (drag \xe2\x86\x94 pivot, \xe2\x86\x95 tilt)" },
    { Drawn::uiFace, "HP: 20 Hz    Q: 0.71    (drag \xe2\x86\x94 freq, \xe2\x86\x95 Q)" },
    { Drawn::uiFace, "LP: 20.0 kHz    Q: 0.71    (drag \xe2\x86\x94 freq, \xe2\x86\x95 Q)" },
    { Drawn::uiFace, "Freq: 1.00 kHz    Gain: -12.5 dB    Q: 4.00" },
    { Drawn::uiFace, "Bell Q: 0.50 \xe2\x80\x94 drag toward centre = narrower, away = wider" },
    { Drawn::uiFace, "Copy Ch L ==> Ch R" }, { Drawn::uiFace, "Copy Ch R ==> Ch L" },
    { Drawn::uiFace, "Copy Ch M ==> Ch S" }, { Drawn::uiFace, "Copy Ch S ==> Ch M" },
    { Drawn::uiFace, "display both" }, { Drawn::uiFace, "display input" },
    { Drawn::uiFace, "display output" }, { Drawn::uiFace, "display off" }, { Drawn::uiFace, "0123456789 +-.%k" },
    // The plot's axis labels and hover readout.
    { Drawn::uiFace, "100" }, { Drawn::uiFace, "1k" }, { Drawn::uiFace, "10k" }, { Drawn::uiFace, "-12" },
    { Drawn::uiFace, "+6" }, { Drawn::uiFace, "Freq: 20.00 kHz    Gain: -14.7 dB" },
    { Drawn::brandingFace, "Tavo" },
};

// The face expected first in each composite: the Unifont data for unifontFace, the Amarna data for
// brandingFace, and the Averia data for everything else.
const EmbeddedFont& primaryOf (Drawn face)
{
    return face == Drawn::unifontFace ? unifont : face == Drawn::brandingFace ? amarna : averia;
}
} // namespace

// Checks that FontCoverage reads the same characters as FreeType, using each of the five embedded
// fonts.
TEST (FontCoverage, ReadsTheSameCharactersAsFreeTypeFromEachEmbeddedFont)
{
    for (auto* font : { &averia, &barlow, &amarna, &unifont, &emoji })
    {
        SCOPED_TRACE (font->file);
        const auto coverage = FontCoverage::fromFontData (font->data, (size_t) font->size);
        const auto expected = FreeTypeFace (*font).characters();
        ASSERT_FALSE (expected.empty());

        size_t count = 0;
        for (auto& r : coverage.getRanges())
            count += (size_t) (r.last - r.first) + 1;
        // Ranges are inclusive, so a range from 0x41 to 0x5A counts 26. The counts being equal,
        // with every FreeType character found inside a range, means the ranges cover exactly
        // FreeType's set, as long as no two ranges overlap.
        EXPECT_EQ (count, expected.size());

        for (auto c : expected)
            ASSERT_TRUE (coverage.contains (c)) << std::hex << (uint32_t) c;
    }
}

TEST (FontCoverage, GivesNothingForDataThatIsNoFont)
{
    // Five hundred bytes of one repeated value, with no font header anywhere in them.
    const std::string junk (500, '\x7f');
    // The real header of a font, cut off after 300 bytes, so the tables it points to are missing.
    const auto emojiHead = juce::MemoryBlock (emoji.data, 300);

    EXPECT_TRUE (FontCoverage::fromFontData (nullptr, 0).isEmpty());
    EXPECT_TRUE (FontCoverage::fromFontData (junk.data(), junk.size()).isEmpty());
    EXPECT_TRUE (FontCoverage::fromFontData (emojiHead.getData(), emojiHead.getSize()).isEmpty()) << "cut short";
    // Real data gives coverage that is not everything: this face is checked to lack the plain
    // letter.
    EXPECT_FALSE (FontCoverage::fromFontData (emoji.data, (size_t) emoji.size).contains (U'A'));
}

using GlyphFallback = WithTavoLookAndFeel;

// For each screen text, the matching composite typeface maps the text to one glyph per character.
// Each glyph is then split into a face index and a glyph number, and FreeType, given that face's
// embedded data, must confirm that the face really has the character.
TEST_F (GlyphFallback, EveryScreenTextResolvesToRealGlyphs)
{
    for (auto& screen : screenTexts)
    {
        const auto text = utf8 (screen.text);
        SCOPED_TRACE (text);
        // Picks the look-and-feel's typeface for the face named in the table entry.
        const auto typeface = screen.face == Drawn::unifontFace ? lnf.unifontTypeface
                            : screen.face == Drawn::brandingFace ? lnf.brandingTypeface
                                                                 : lnf.uiTypeface;
        auto* composite = dynamic_cast<FallbackTypeface*> (typeface.get());
        ASSERT_NE (composite, nullptr);
        // Face 0 has to be the primary: the name JUCE gives its typeface is compared with the
        // family name FreeType reads from the data.
        ASSERT_EQ (composite->getFace (0).typeface->getName(), FreeTypeFace (primaryOf (screen.face)).face->family_name);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        composite->getGlyphPositions (text, glyphs, offsets);
        // One glyph per character, so glyphs[i] belongs to text[i] even when the character is
        // outside the BMP.
        ASSERT_EQ (glyphs.size(), text.length());

        for (int i = 0; i < text.length(); ++i)
        {
            const auto c = text[i];
            // Each composite glyph number carries the index of the face that draws it. It must
            // point at one of the composite's faces.
            const auto face = FallbackTypeface::faceIndexOfGlyph (glyphs[i]);
            ASSERT_LT (face, composite->getNumFaces());
            const auto& drawnBy = composite->getFace (face).typeface->getName();

            // Any name other than the two fallback faces is taken to be the primary of this entry.
            const auto& data = drawnBy == "Unifont" ? unifont : drawnBy == "Noto Emoji" ? emoji : primaryOf (screen.face);
            EXPECT_TRUE (FreeTypeFace (data).has (c))
                << "U+" << juce::String::toHexString ((int) c) << " drawn by " << drawnBy << ", which lacks it";
            // Inside its face the glyph is numbered by its character code, so a character 'A'
            // drawn by face 0 decodes to 0x41.
            EXPECT_EQ (FallbackTypeface::glyphInFace (glyphs[i]), (int) c) << "FreeType faces number glyphs by character";
        }
    }
}

// Text that the primary covers fully must lay out exactly as the primary alone would lay it out,
// so the fallback never shifts ordinary labels.
TEST_F (GlyphFallback, KeepsThePrimarysMeasuresForItsOwnCharacters)
{
    // The primary on its own, loaded from the same embedded data without any fallback faces.
    auto primary = juce::Typeface::createSystemTypefaceFor (averia.data, (size_t) averia.size);
    const juce::String text ("Warm AV Tavo, To: 1.2 kHz");

    EXPECT_EQ (lnf.uiTypeface->getStringWidth (text), primary->getStringWidth (text));
    EXPECT_EQ (lnf.uiTypeface->getAscent(), primary->getAscent());
    EXPECT_EQ (lnf.uiTypeface->getDescent(), primary->getDescent());

    juce::Array<int> glyphs, primaryGlyphs;
    juce::Array<float> offsets, primaryOffsets;
    lnf.uiTypeface->getGlyphPositions (text, glyphs, offsets);
    primary->getGlyphPositions (text, primaryGlyphs, primaryOffsets);
    // Identical glyph numbers mean the primary's glyphs are numbered here just as the plain
    // typeface numbers them.
    EXPECT_EQ (glyphs, primaryGlyphs);
    EXPECT_EQ (offsets, primaryOffsets);

    // A fallback character takes its own advance; the text around it keeps its own.
    auto symbols = juce::Typeface::createSystemTypefaceFor (unifont.data, (size_t) unifont.size);
    const auto mixed = utf8 ("drag \xe2\x86\x94 freq");
    // The fallback symbol is measured by the Unifont data alone. The expected width is the
    // primary's width for the two ASCII runs plus the symbol's width from its own face.
    const auto expected = primary->getStringWidth ("drag ") + symbols->getStringWidth (utf8 ("\xe2\x86\x94"))
                        + primary->getStringWidth (" freq");
    EXPECT_FLOAT_EQ (lnf.uiTypeface->getStringWidth (mixed), expected);

    glyphs.clearQuick();
    offsets.clearQuick();
    lnf.uiTypeface->getGlyphPositions (mixed, glyphs, offsets);
    // Offsets hold one entry per character plus one for the end, and that last one is the full
    // width.
    ASSERT_EQ (offsets.size(), mixed.length() + 1);
    EXPECT_FLOAT_EQ (offsets.getLast(), expected);
    // Each character, the fallback one included, moves the pen forward by some amount.
    for (int i = 1; i < offsets.size(); ++i)
        EXPECT_GT (offsets[i], offsets[i - 1]);
}

namespace
{
// Draws the text in white on transparent and returns the picture.
juce::Image picture (const juce::Font& font, const juce::String& text)
{
    // Cleared to transparent, so every pixel with alpha counts as ink from the text.
    juce::Image image (juce::Image::ARGB, 48, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    // Centred in the 48 by 40 area. The false turns ellipsis off, so a symbol that is too wide is
    // drawn anyway rather than replaced.
    g.drawText (text, image.getBounds(), juce::Justification::centred, false);
    return image;
}

// Counts the pixels more than half opaque, which ignores faint anti-aliased edges.
int inkOf (const juce::Image& image)
{
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    return ink;
}

// Compares pixel by pixel over the size of a. Both images come from picture(), so they are always
// the same size.
bool samePicture (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST_F (GlyphFallback, TheBooksAndTheArrowDrawInk)
{
    // Under the fixture's look-and-feel the default face is the composite uiTypeface.
    const juce::Font font (24.0f); // the default face, as every plain text of the editor
    const auto missingBox = picture (font, utf8 ("\xf4\x8f\xbf\xbd")); // U+10FFFD: no face has it
    // The primary's data alone at the same height, with nothing to fall back to.
    const auto withoutFallback = juce::Font (juce::Typeface::createSystemTypefaceFor (averia.data, (size_t) averia.size)).withHeight (24.0f);

    for (auto* character : { "\xf0\x9f\x93\x9a", "\xe2\x86\x94" })
    {
        const auto text = utf8 (character);
        SCOPED_TRACE (text);
        const auto drawn = picture (font, text);

        // More than 20 solid pixels, so the symbol is drawn as a glyph and not as a tiny mark.
        EXPECT_GT (inkOf (drawn), 20);
        EXPECT_FALSE (samePicture (drawn, missingBox));
        // This shows that the primary lacks both symbols, so the ink above comes from the
        // fallback.
        EXPECT_TRUE (samePicture (picture (withoutFallback, text), missingBox)) << "JUCE alone draws the box";
    }
}

TEST_F (GlyphFallback, TheBooksButtonDrawsItsSymbolWhole)
{
    // A 28 by 28 button with the same text as the top bar's books button.
    juce::TextButton button (utf8 ("\xf0\x9f\x93\x9a"));
    button.setBounds (0, 0, 28, 28);

    const auto drawn = recordPaint (button);

    // Exactly one glyph recorded: the text was neither cut short nor replaced by an ellipsis.
    ASSERT_EQ (drawn.glyphs.size(), 1u) << "one glyph, not an ellipsis";
    const auto& glyph = drawn.glyphs[0];
    auto* composite = dynamic_cast<FallbackTypeface*> (glyph.font.getTypefacePtr().get());
    ASSERT_NE (composite, nullptr);
    // The glyph's face index has to lead to the emoji face.
    EXPECT_EQ (composite->getFace (FallbackTypeface::faceIndexOfGlyph (glyph.glyph)).typeface->getName(), "Noto Emoji");
    EXPECT_FLOAT_EQ (glyph.font.getHeight(), 16.0f);
    // A horizontal scale of 1 means the look-and-feel did not squeeze the symbol to fit it in.
    EXPECT_FLOAT_EQ (glyph.font.getHorizontalScale(), 1.0f);
    const auto advance = glyph.font.getStringWidthFloat (button.getButtonText());
    // The glyph's middle, its origin plus half its advance, sits within half a pixel of 14, the
    // centre of the 28-pixel button.
    EXPECT_NEAR (glyph.origin.x + advance / 2.0f, 14.0f, 0.5f);
}
