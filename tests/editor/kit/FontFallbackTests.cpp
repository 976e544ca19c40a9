// The faces draw what they lack from Unifont and the emoji face: every text
// that the editor puts on screen must resolve to real glyphs. FreeType,
// asked directly on the embedded font data, is the judge of which face has
// which character.
#include "BinaryData.h"
#include "EditorTestSupport.h"
#include "ScreenTexts.h"
#include "editor/kit/FallbackTypeface.h"
#include "editor/kit/FontCoverage.h"
#include "editor/kit/TrueTypeTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>

using namespace tavo::test;

namespace
{
// Font bytes compiled into the test binary. The file name only labels failures, and size is an int
// that callers cast to size_t.
struct EmbeddedFont
{
    const char* file;
    const char* data;
    int size;
};

// averia, amarna and unifont are the primary faces chosen by primaryOf. unifont and emoji are also
// the fallback faces that the glyph tests recognise by name, and barlow is checked only for
// coverage and outlines.
const EmbeddedFont averia { "AveriaGruesaLibre-Regular.ttf", BinaryData::AveriaGruesaLibreRegular_ttf, BinaryData::AveriaGruesaLibreRegular_ttfSize };
const EmbeddedFont barlow { "BarlowCondensed-Regular.ttf", BinaryData::BarlowCondensedRegular_ttf, BinaryData::BarlowCondensedRegular_ttfSize };
const EmbeddedFont amarna { "Amarna-Regular.ttf", BinaryData::AmarnaRegular_ttf, BinaryData::AmarnaRegular_ttfSize };
const EmbeddedFont unifont { "unifont.otf", BinaryData::unifont_otf, BinaryData::unifont_otfSize };
const EmbeddedFont emoji { "NotoEmoji-Regular.ttf", BinaryData::NotoEmojiRegular_ttf, BinaryData::NotoEmojiRegular_ttfSize };

// One face of the font data opened by FreeType itself.
class FreeTypeFace
{
public:
    // Each instance owns its own FT_Library and opens face index 0 straight from the embedded
    // bytes, so those bytes must outlive the object.
    explicit FreeTypeFace (const EmbeddedFont& font)
    {
        FT_Init_FreeType (&library);
        FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (font.data), font.size, 0, &face);
    }

    // The face belongs to the library, so it is released first.
    ~FreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        FT_Done_FreeType (library);
    }

    // FreeType gives glyph index 0 for a character the charmap lacks, so any non-zero index means
    // the face has c.
    bool has (juce::juce_wchar c) const { return face != nullptr && FT_Get_Char_Index (face, (FT_ULong) c) != 0; }

    // Walks the charmap in ascending code order. FreeType returns glyph 0 once no character
    // follows, and that ends the loop. The resulting set is the ground truth that FontCoverage and
    // TrueTypeTypeface are measured against.
    std::set<char32_t> characters() const
    {
        std::set<char32_t> all;
        FT_UInt glyph = 0;
        for (auto c = FT_Get_First_Char (face, &glyph); glyph != 0; c = FT_Get_Next_Char (face, c, &glyph))
            all.insert ((char32_t) c);
        return all;
    }

    // Public so tests can ask FreeType directly, for glyph indices and family_name.
    FT_Face face = nullptr;

private:
    FT_Library library = nullptr;
};

// Decodes the bytes as UTF-8, so each multibyte escape in the tests becomes one character of the
// juce::String.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

// unifontFace maps to the Unifont data and brandingFace to Amarna. Every other kind maps to
// Averia, the UI face.
const EmbeddedFont& primaryOf (Drawn face)
{
    return face == Drawn::unifontFace ? unifont : face == Drawn::brandingFace ? amarna : averia;
}
} // namespace

// FontCoverage parses the raw font bytes itself and must agree with FreeType character for
// character and glyph for glyph.
TEST (FontCoverage, ReadsTheSameCharactersAsFreeTypeFromEachEmbeddedFont)
{
    for (auto* font : { &averia, &barlow, &amarna, &unifont, &emoji })
    {
        SCOPED_TRACE (font->file);
        const auto coverage = FontCoverage::fromFontData (font->data, (size_t) font->size);
        const auto expected = FreeTypeFace (*font).characters();
        // Guards against a pass with nothing checked, which an empty set from FreeType would give.
        ASSERT_FALSE (expected.empty());

        size_t count = 0;
        for (auto& r : coverage.getRanges())
            count += (size_t) (r.last - r.first) + 1;
        EXPECT_EQ (count, expected.size());

        // A separate face that stays open for the whole loop, since the temporary used for the
        // expected set is already gone.
        const FreeTypeFace judge (*font);
        for (auto c : expected)
        {
            ASSERT_TRUE (coverage.contains (c)) << std::hex << (uint32_t) c;
            // The glyph number must match FreeType's exactly, not only be present.
            ASSERT_EQ (coverage.glyphOf (c), FT_Get_Char_Index (judge.face, (FT_ULong) c)) << std::hex << (uint32_t) c;
        }

        // Some fonts have these; no font has the last four.
        for (char32_t c : { U'\0', U'\x7f', U'\xfffe', U'\xffff', U'\x10fffd', U'\x110000' })
            EXPECT_EQ (coverage.glyphOf (c), FT_Get_Char_Index (judge.face, (FT_ULong) c)) << std::hex << (uint32_t) c;
    }
}

// withinBasicPlane drops every character above 0xFFFF. Characters it keeps keep their glyph
// numbers, and a dropped one answers glyph 0.
TEST (FontCoverage, WithinTheBasicPlaneKeepsOnlyCharactersBelowU10000)
{
    // Unifont has one character beyond the plane (U+1F12F), the emoji face only such.
    const auto unifontAll = FontCoverage::fromFontData (unifont.data, (size_t) unifont.size);
    const auto unifontBasic = unifontAll.withinBasicPlane();
    ASSERT_TRUE (unifontAll.contains (0x1f12f));
    EXPECT_FALSE (unifontBasic.contains (0x1f12f));
    EXPECT_EQ (unifontBasic.glyphOf (0x1f12f), 0u);
    for (char32_t c : { U'A', U'\x2630', U'\xfffd' })
    {
        EXPECT_TRUE (unifontBasic.contains (c));
        EXPECT_EQ (unifontBasic.glyphOf (c), unifontAll.glyphOf (c));
    }
    ASSERT_FALSE (unifontBasic.getRanges().empty());
    // Only the back range is checked against 0xFFFF.
    EXPECT_LE (unifontBasic.getRanges().back().last, 0xffffu);

    const auto emojiAll = FontCoverage::fromFontData (emoji.data, (size_t) emoji.size);
    EXPECT_TRUE (emojiAll.contains (0x1f4da));
    // The emoji face has characters only beyond the basic plane, so nothing of it is left.
    EXPECT_TRUE (emojiAll.withinBasicPlane().isEmpty());
}

// Null with zero size, 500 bytes of 0x7f and a real font cut off after 300 bytes must each give
// empty coverage. The real emoji font must not claim a Latin letter.
TEST (FontCoverage, GivesNothingForDataThatIsNoFont)
{
    const std::string junk (500, '\x7f');
    // The MemoryBlock copies just the first 300 bytes of the emoji font.
    const auto emojiHead = juce::MemoryBlock (emoji.data, 300);

    EXPECT_TRUE (FontCoverage::fromFontData (nullptr, 0).isEmpty());
    EXPECT_TRUE (FontCoverage::fromFontData (junk.data(), junk.size()).isEmpty());
    EXPECT_TRUE (FontCoverage::fromFontData (emojiHead.getData(), emojiHead.getSize()).isEmpty()) << "cut short";
    EXPECT_FALSE (FontCoverage::fromFontData (emoji.data, (size_t) emoji.size).contains (U'A'));
}

using GlyphFallback = WithTavoLookAndFeel;

// For each text the editor shows, the look-and-feel's typeface for that kind of text must be a
// FallbackTypeface with the matching primary font as face 0. Each glyph it lays out must then come
// from a face that FreeType confirms has that character.
TEST_F (GlyphFallback, EveryScreenTextResolvesToRealGlyphs)
{
    for (auto& screen : screenTexts)
    {
        const auto text = utf8 (screen.text);
        SCOPED_TRACE (text);
        const auto typeface = screen.face == Drawn::unifontFace ? lnf.unifontTypeface
                            : screen.face == Drawn::brandingFace ? lnf.brandingTypeface
                                                                 : lnf.uiTypeface;
        auto* composite = dynamic_cast<FallbackTypeface*> (typeface.get());
        ASSERT_NE (composite, nullptr);
        // Compares against the family name FreeType reads from the primary's own bytes.
        ASSERT_EQ (composite->getFace (0).typeface->getName(), FreeTypeFace (primaryOf (screen.face)).face->family_name);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        composite->getGlyphPositions (text, glyphs, offsets);
        // Exactly one glyph per character, so glyphs[i] belongs to text[i].
        ASSERT_EQ (glyphs.size(), text.length());

        for (int i = 0; i < text.length(); ++i)
        {
            const auto c = text[i];
            // A composite glyph number carries both the face index and the glyph within that face.
            // The two static helpers unpack them.
            const auto face = FallbackTypeface::faceIndexOfGlyph (glyphs[i]);
            ASSERT_LT (face, composite->getNumFaces());
            const auto& drawnBy = composite->getFace (face).typeface->getName();

            // Maps the drawing face's name back to its embedded data. Any name other than the two
            // fallbacks is taken to be the primary.
            const auto& data = drawnBy == "Unifont" ? unifont : drawnBy == "Noto Emoji" ? emoji : primaryOf (screen.face);
            EXPECT_TRUE (FreeTypeFace (data).has (c))
                << "U+" << juce::String::toHexString ((int) c) << " drawn by " << drawnBy << ", which lacks it";
            // Within a face, the glyph number is the character code itself.
            EXPECT_EQ (FallbackTypeface::glyphInFace (glyphs[i]), (int) c) << "FreeType faces number glyphs by character";
        }
    }
}

// For text the primary font fully covers, the composite must measure and lay out exactly like a
// plain JUCE typeface built from the same Averia bytes.
TEST_F (GlyphFallback, KeepsThePrimarysMeasuresForItsOwnCharacters)
{
    auto primary = juce::Typeface::createSystemTypefaceFor (averia.data, (size_t) averia.size);
    const juce::String text ("Warm AV Tavo, To: 1.2 kHz");

    EXPECT_EQ (lnf.uiTypeface->getStringWidth (text), primary->getStringWidth (text));
    EXPECT_EQ (lnf.uiTypeface->getAscent(), primary->getAscent());
    EXPECT_EQ (lnf.uiTypeface->getDescent(), primary->getDescent());

    juce::Array<int> glyphs, primaryGlyphs;
    juce::Array<float> offsets, primaryOffsets;
    lnf.uiTypeface->getGlyphPositions (text, glyphs, offsets);
    primary->getGlyphPositions (text, primaryGlyphs, primaryOffsets);
    EXPECT_EQ (glyphs, primaryGlyphs);
    EXPECT_EQ (offsets, primaryOffsets);

    // A fallback character takes its own advance; the text around it keeps its own.
    auto symbols = juce::Typeface::createSystemTypefaceFor (unifont.data, (size_t) unifont.size);
    const auto mixed = utf8 ("drag \xe2\x86\x94 freq");
    // Each run is measured in the face that draws it and the widths add up: the fallback character
    // adds only its own advance.
    const auto expected = primary->getStringWidth ("drag ") + symbols->getStringWidth (utf8 ("\xe2\x86\x94"))
                        + primary->getStringWidth (" freq");
    EXPECT_FLOAT_EQ (lnf.uiTypeface->getStringWidth (mixed), expected);

    glyphs.clearQuick();
    offsets.clearQuick();
    lnf.uiTypeface->getGlyphPositions (mixed, glyphs, offsets);
    // One offset per character plus a final one that holds the total width.
    ASSERT_EQ (offsets.size(), mixed.length() + 1);
    EXPECT_FLOAT_EQ (offsets.getLast(), expected);
    // Offsets increase strictly, so every character, the fallback one included, advances the pen.
    for (int i = 1; i < offsets.size(); ++i)
        EXPECT_GT (offsets[i], offsets[i - 1]);
}

namespace
{
// Draws the text in white on transparent and returns the picture.
juce::Image picture (const juce::Font& font, const juce::String& text)
{
    // A 48 by 40 ARGB image, cleared to transparent because the last argument is true.
    juce::Image image (juce::Image::ARGB, 48, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, image.getBounds(), juce::Justification::centred, false);
    return image;
}

// Counts pixels that are more than half opaque, which ignores faint antialiasing.
int inkOf (const juce::Image& image)
{
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    return ink;
}

// Compares pixel for pixel over a's size, so both images must have the same size. Every caller
// passes images from picture(), which are all 48 by 40.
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
    // The no-name font resolves through lnf to the default face.
    const juce::Font font (24.0f); // the default face, as every plain text of the editor
    // The reference picture for a character no face has, drawn as the missing-glyph box.
    const auto missingBox = picture (font, utf8 ("\xf4\x8f\xbf\xbd")); // U+10FFFD: no face has it
    // A plain JUCE face from the same Averia bytes, with no fallback behind it.
    const auto withoutFallback = juce::Font (juce::Typeface::createSystemTypefaceFor (averia.data, (size_t) averia.size)).withHeight (24.0f);

    for (auto* character : { "\xf0\x9f\x93\x9a", "\xe2\x86\x94" })
    {
        const auto text = utf8 (character);
        SCOPED_TRACE (text);
        const auto drawn = picture (font, text);

        // More than 20 inked pixels, unlike the box, while the plain face draws exactly the box.
        // Only the fallback can account for the ink.
        EXPECT_GT (inkOf (drawn), 20);
        EXPECT_FALSE (samePicture (drawn, missingBox));
        EXPECT_TRUE (samePicture (picture (withoutFallback, text), missingBox)) << "JUCE alone draws the box";
    }
}

// A 28 by 28 button with the books character: the glyph must be laid out once and not cut to an
// ellipsis. It must come from the emoji face at height 16, unscaled and centred on x = 14.
TEST_F (GlyphFallback, TheBooksButtonDrawsItsSymbolWhole)
{
    juce::TextButton button (utf8 ("\xf0\x9f\x93\x9a"));
    button.setBounds (0, 0, 28, 28);

    const auto drawn = recordPaint (button);

    ASSERT_EQ (drawn.glyphs.size(), 1u) << "one glyph, not an ellipsis";
    const auto& glyph = drawn.glyphs[0];
    auto* composite = dynamic_cast<FallbackTypeface*> (glyph.font.getTypefacePtr().get());
    ASSERT_NE (composite, nullptr);
    EXPECT_EQ (composite->getFace (FallbackTypeface::faceIndexOfGlyph (glyph.glyph)).typeface->getName(), "Noto Emoji");
    EXPECT_FLOAT_EQ (glyph.font.getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (glyph.font.getHorizontalScale(), 1.0f);
    const auto advance = glyph.font.getStringWidthFloat (button.getButtonText());
    // The glyph's horizontal centre is its origin plus half its advance, and it should sit at 14,
    // half the button width.
    EXPECT_NEAR (glyph.origin.x + advance / 2.0f, 14.0f, 0.5f);
}

namespace
{
// The path filled white at the height on a transparent picture, its origin
// at (8, 0.8 * height).
juce::Image pictureOfPath (const juce::Path& path, float height)
{
    // At height 40 the image is 120 by 60. Outlines are in units of font height, so they are
    // scaled by height and their origin is moved to (8, 32).
    juce::Image image (juce::Image::ARGB, (int) (height * 3.0f), (int) (height * 1.5f), true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.fillPath (path, juce::AffineTransform::scale (height).translated (8.0f, 0.8f * height));
    return image;
}

// Both images come from pictureOfPath at the same height, so they have the same size.
int largestAlphaDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            largest = std::max (largest, std::abs (a.getPixelAt (x, y).getAlpha() - b.getPixelAt (x, y).getAlpha()));
    return largest;
}
} // namespace

// Unifont is left out because its outlines are CFF, which TrueTypeTypeface refuses. For every
// other font, each character must measure, number and outline the same as in JUCE's FreeType
// typeface.
TEST (TrueTypeTypeface, DrawsAndMeasuresEveryCharacterAsJucesFreeTypeTypeface)
{
    for (auto* font : { &averia, &barlow, &amarna, &emoji })
    {
        SCOPED_TRACE (font->file);
        const auto ours = TrueTypeTypeface::fromFontData (font->data, (size_t) font->size);
        const auto freeType = juce::Typeface::createSystemTypefaceFor (font->data, (size_t) font->size);
        ASSERT_NE (ours, nullptr);
        EXPECT_EQ (ours->getName(), freeType->getName());
        EXPECT_EQ (ours->getStyle(), freeType->getStyle());
        EXPECT_FLOAT_EQ (ours->getAscent(), freeType->getAscent());
        EXPECT_FLOAT_EQ (ours->getHeightToPointsFactor(), freeType->getHeightToPointsFactor());

        auto characters = FreeTypeFace (*font).characters();
        characters.erase (0); // no text holds it
        characters.insert (0x10fffd); // no font has it: glyph 0, the missing-glyph box

        for (auto c : characters)
        {
            const auto text = juce::String::charToString ((juce::juce_wchar) c);
            SCOPED_TRACE ("U+" + juce::String::toHexString ((int) c));
            // Advances must agree within 1e-6 of the font height.
            EXPECT_NEAR (ours->getStringWidth (text), freeType->getStringWidth (text), 1.0e-6f);

            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            ours->getGlyphPositions (text, glyphs, offsets);
            ASSERT_EQ (glyphs.size(), 1);
            // The single glyph's number is the character code.
            EXPECT_EQ (glyphs[0], (int) c) << "glyphs numbered by character";

            juce::Path ourPath, freeTypePath;
            // The character code is passed as the glyph number to both typefaces, since both
            // number glyphs by character.
            ASSERT_TRUE (ours->getOutlineForGlyph ((int) c, ourPath));
            ASSERT_TRUE (freeType->getOutlineForGlyph ((int) c, freeTypePath));
            const auto a = ourPath.getBounds(), b = freeTypePath.getBounds();
            EXPECT_NEAR (a.getX(), b.getX(), 1.0e-5f);
            EXPECT_NEAR (a.getY(), b.getY(), 1.0e-5f);
            EXPECT_NEAR (a.getRight(), b.getRight(), 1.0e-5f);
            EXPECT_NEAR (a.getBottom(), b.getBottom(), 1.0e-5f);
            // Filled at height 40, no pixel's alpha may differ by more than 2 of 255, which leaves
            // room for rounding in the edges.
            EXPECT_LE (largestAlphaDifference (pictureOfPath (ourPath, 40.0f), pictureOfPath (freeTypePath, 40.0f)), 2);
        }
    }
}

// Null data, 500 bytes of 0x7f and the CFF-outlined Unifont each give no typeface at all.
TEST (TrueTypeTypeface, RefusesDataWithoutTrueTypeOutlines)
{
    const std::string junk (500, '\x7f');

    EXPECT_EQ (TrueTypeTypeface::fromFontData (nullptr, 0), nullptr);
    EXPECT_EQ (TrueTypeTypeface::fromFontData (junk.data(), junk.size()), nullptr);
    EXPECT_EQ (TrueTypeTypeface::fromFontData (unifont.data, (size_t) unifont.size), nullptr) << "CFF outlines";
}

// The tables are read with every offset checked: a cut or a corrupted byte
// anywhere gives no typeface, or one whose glyphs may be wrong, never a read
// past the data.
TEST (TrueTypeTypeface, SurvivesEveryCutAndEveryCorruptedByteOfItsFont)
{
    // tryFont passes whenever no typeface is built. When one is built, it must outline the books
    // character and the missing character and give a finite width.
    const auto books = (int) 0x1f4da;
    const auto tryFont = [&] (const juce::MemoryBlock& data)
    {
        if (auto typeface = TrueTypeTypeface::fromFontData (data.getData(), data.getSize()))
        {
            juce::Path path;
            typeface->getOutlineForGlyph (books, path);
            typeface->getOutlineForGlyph (0x10fffd, path);
            return std::isfinite (typeface->getStringWidth (juce::String::charToString ((juce::juce_wchar) books)));
        }
        return true;
    };

    // Every prefix of the emoji font, from 0 bytes up to one byte short of the whole.
    for (int size = 0; size < emoji.size; ++size)
        ASSERT_TRUE (tryFont (juce::MemoryBlock (emoji.data, (size_t) size))) << size;

    // Each byte in turn gets all bits, the top bit and the low bit flipped. That is three trials
    // per byte, each on a fresh copy so only one byte differs.
    for (int at = 0; at < emoji.size; ++at)
    {
        for (auto change : { 0xff, 0x80, 0x01 })
        {
            juce::MemoryBlock data (emoji.data, (size_t) emoji.size);
            static_cast<char*> (data.getData())[at] ^= (char) change;
            ASSERT_TRUE (tryFont (data)) << at;
        }
    }
}
