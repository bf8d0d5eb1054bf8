#include "PaintedText.h"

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

        void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
        {
            const auto& font = getFont();
            const auto y = t.getTranslationY();
            const auto x = t.getTranslationX();

            if (texts.isEmpty() || std::abs (y - lastY) > 0.5f || x < lastX)
                texts.add ({});

            texts.getReference (texts.size() - 1) << characterFor (font, glyphNumber);
            lastX = x;
            lastY = y;
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
        }

        juce::StringArray texts;

    private:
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

juce::StringArray untranslatedTexts (juce::Component& root)
{
    juce::StringArray marked;

    for (const auto& text : paintedTexts (root))
        if (text.contains ("!!"))
            marked.add (text);

    return marked;
}
} // namespace vrakt::test
