/*
 * Reads back what a component tree shows by painting it through a renderer that intercepts each
 * glyph. The recorder turns glyph numbers into characters and groups them into runs, while still
 * drawing them if asked. Plain text queries need one pass; contrast needs two passes over the same
 * tree, whose images are compared pixel by pixel within each run's area. Both kinds first remove
 * the components' image caches, and these are not put back afterwards.
 */
#include "PaintedText.h"

#include <cmath>
#include <map>

namespace vrakt::test
{
namespace
{
    /** A software renderer that notes every glyph drawn as the character it stands for. */
    class GlyphRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        explicit GlyphRecorder (const juce::Image& image)
            : juce::LowLevelGraphicsSoftwareRenderer (image)
        {
        }

        // A glyph joins the current run while its baseline stays within 0.5 of the last one and x
        // does not go back. After a baseline of 20, one of 20.3 continues the run and one of 21
        // starts another.
        void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
        {
            const auto& font = getFont();
            const auto y = t.getTranslationY();
            const auto x = t.getTranslationX();
            const auto newRun = texts.isEmpty() || std::abs (y - lastY) > 0.5f || x < lastX;

            if (newRun)
                texts.add ({});

            texts.getReference (texts.size() - 1) << characterFor (font, glyphNumber);
            lastX = x;
            lastY = y;

            // Where the glyph's box lands on the image: the font's unit square scaled as drawn.
            const auto onScreen = stack->transform.getTransformWith (t);
            // The lengths of the transformed x and y unit vectors, which give the horizontal and
            // vertical scale even when the text is rotated.
            const auto across = std::hypot (onScreen.mat00, onScreen.mat10), up = std::hypot (onScreen.mat01, onScreen.mat11);
            const auto height = font.getHeight() * up;
            const auto width = font.getStringWidthFloat (juce::String::charToString (texts[texts.size() - 1].getLastCharacter())) * across;
            juce::Rectangle<float> box (0.0f, -font.getAscent(), width / juce::jmax (0.001f, across), font.getHeight());
            const auto area = box.transformedBy (onScreen);

            // Height, turned and squeezed are taken from the run's first glyph; later glyphs only
            // extend the area and the text. With a font scale of 1, drawing at 0.9 across and 1.0
            // up counts as squeezed (0.9 < 0.98), while 0.99 across does not.
            if (newRun)
                runs.push_back ({ {}, area, height, std::abs (onScreen.mat10) > 0.01f, across < up * font.getHorizontalScale() * 0.98f });
            else
                runs.back().area = runs.back().area.getUnion (area);

            runs.back().text = texts[texts.size() - 1];

            // Recording happens either way; without this call the image shows everything except
            // the text.
            if (withGlyphs)
                juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
        }

        juce::StringArray texts;
        std::vector<PaintedRun> runs;
        bool withGlyphs = true;

    private:
        // Fonts map characters to glyphs and not back, so the reverse table is built once per
        // typeface by trying the printable ASCII characters. Anything else, such as an accented
        // letter, comes back as '?'.
        juce::juce_wchar characterFor (const juce::Font& font, int glyph)
        {
            auto* typeface = font.getTypefacePtr().get();
            auto& table = tables[typeface];

            if (table.empty() && typeface != nullptr)
            {
                for (juce::juce_wchar c = 33; c < 127; ++c)
                {
                    juce::Array<int> glyphs;
                    juce::Array<float> offsets;
                    typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);

                    // A character that yields several glyphs has no single number to look up. If
                    // two characters share a glyph, the first one stays.
                    if (glyphs.size() == 1)
                        table.emplace (glyphs[0], c);
                }
            }

            const auto found = table.find (glyph);
            return found != table.end() ? found->second : (juce::juce_wchar) '?';
        }

        std::map<juce::Typeface*, std::map<int, juce::juce_wchar>> tables;
        float lastX = 0.0f, lastY = 0.0f;
    };

    // A cached component would be copied from its image without calling its paint method, and its
    // glyphs would never reach the recorder.
    void unbuffer (juce::Component& c)
    {
        // Any kind of cache, JUCE's own or a mapped one.
        c.setCachedComponentImage (nullptr);

        for (auto* child : c.getChildren())
            unbuffer (*child);
    }
} // namespace

juce::StringArray paintedTexts (juce::Component& root)
{
    unbuffer (root);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, root.getWidth()), juce::jmax (1, root.getHeight()), true);
    GlyphRecorder recorder (image);
    juce::Graphics g (recorder);
    root.paintEntireComponent (g, false);
    return recorder.texts;
}

// The order of the colours does not matter and alpha is ignored. Black against white gives 1.05 /
// 0.05 = 21; mid-grey 128 has a luminance of about 0.216, so against black it gives about 0.266 /
// 0.05 = 5.3.
double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto luminance = [] (juce::Colour c)
    {
        const auto linear = [] (juce::uint8 v)
        {
            const auto s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
        };

        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };

    const auto la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

std::vector<PaintedRun> measurePaintedRuns (juce::Component& root)
{
    unbuffer (root);
    const auto paint = [&root] (bool withGlyphs)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, root.getWidth()), juce::jmax (1, root.getHeight()), true);
        // An opaque background gives both passes the same defined colour wherever the root paints
        // nothing.
        image.clear (image.getBounds(), juce::Colours::black);
        GlyphRecorder recorder (image);
        recorder.withGlyphs = withGlyphs;
        {
            juce::Graphics g (recorder);
            root.paintEntireComponent (g, false);
        }
        return std::make_pair (image, recorder.runs);
    };

    auto [withText, runs] = paint (true);
    // Only the image of the second pass is used; the runs come from the first.
    const auto withoutText = paint (false).first;

    for (auto& run : runs)
    {
        const auto area = run.area.getSmallestIntegerContainer().getIntersection (withText.getBounds());
        // A ratio of 1 means no difference, so text that is invisible or lies wholly outside the
        // image keeps 1.
        double best = 1.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = juce::jmax (best, contrastRatio (withText.getPixelAt (x, y), withoutText.getPixelAt (x, y)));

        run.contrast = best;
    }

    return runs;
}

juce::StringArray untranslatedTexts (juce::Component& root)
{
    juce::StringArray marked;

    // The exclamation mark is 33, the first character in the recorder's table, so the mark
    // survives the way back from glyphs.
    for (const auto& text : paintedTexts (root))
        if (text.contains ("!!"))
            marked.add (text);

    return marked;
}
} // namespace vrakt::test
