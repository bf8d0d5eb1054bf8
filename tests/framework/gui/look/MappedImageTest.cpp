#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/look/MappedImage.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
/** A ground of one colour and a marked rectangle in another; what it draws is set from outside. */
struct Marked final : public juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (ground);
        g.setColour (juce::Colours::red);
        g.fillRect (mark);
    }

    juce::Colour ground = juce::Colours::darkblue;
    juce::Rectangle<int> mark { 2, 2, 3, 3 };
};

/** The marked view inside a plain parent, so that the parent's painting goes through the view's cache. */
struct Holder
{
    Holder (bool opaque, int width, int height)
    {
        parent.setSize (width + 4, height + 4);
        parent.addAndMakeVisible (view);
        view.setBounds (2, 2, width, height);
        view.setOpaque (opaque);
        if (! opaque)
            view.ground = juce::Colours::green.withAlpha (0.5f);
    }

    juce::Image paint() { return vrakt::test::paintInto (parent); }

    /** What the view draws now, painted without any cache. */
    juce::Image paintUnbuffered()
    {
        Marked copy;
        copy.setOpaque (view.isOpaque());
        copy.ground = view.ground;
        copy.mark = view.mark;
        juce::Component plain;
        plain.setSize (parent.getWidth(), parent.getHeight());
        plain.addAndMakeVisible (copy);
        copy.setBounds (view.getBounds());
        return vrakt::test::paintInto (plain);
    }

    juce::Component parent;
    Marked view;
};

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differing;

    return differing;
}
} // namespace

TEST (MappedComponentCacheTest, PaintsAsTheViewAndRedrawsOnlyWhatWasInvalidated)
{
    // Sizes on both sides of the mapped threshold; odd widths pad the rows of three-byte pixels.
    struct Case
    {
        bool opaque;
        int width, height;
    };

    for (const auto c : { Case { true, 301, 97 }, Case { true, 61, 13 }, Case { false, 333, 211 }, Case { false, 9, 7 } })
    {
        SCOPED_TRACE (juce::String (c.opaque ? "opaque " : "transparent ") + juce::String (c.width) + " x " + juce::String (c.height));
        Holder holder (c.opaque, c.width, c.height);
        MappedComponentCache::bufferToImage (holder.view);
        ASSERT_NE (dynamic_cast<MappedComponentCache*> (holder.view.getCachedComponentImage()), nullptr);

        EXPECT_EQ (differingPixels (holder.paint(), holder.paintUnbuffered()), 0);

        // Changed without a repaint: the buffer still shows the old drawing.
        const auto before = holder.paint();
        holder.view.mark = { c.width - 4, c.height - 4, 3, 3 };
        EXPECT_EQ (differingPixels (holder.paint(), before), 0);

        // Only the invalidated part is drawn anew: the old mark outside it stays.
        holder.view.repaint (holder.view.mark);
        const auto partly = holder.paint();
        EXPECT_TRUE (partly.getPixelAt (2 + 3, 2 + 3) == before.getPixelAt (2 + 3, 2 + 3));
        EXPECT_TRUE (vrakt::test::coloursNear (partly.getPixelAt (2 + c.width - 3, 2 + c.height - 3), juce::Colours::red));

        holder.view.repaint();
        EXPECT_EQ (differingPixels (holder.paint(), holder.paintUnbuffered()), 0);
    }
}

TEST (MappedImageTypeTest, LargePixelsLieOutsideTheHeapAndBehaveAsSoftwarePixels)
{
    constexpr int side = 1000;

#if defined(__GLIBC__)
    const auto heapInUse = []
    {
        const auto info = mallinfo2();
        return (long long) (info.uordblks + info.hblkhd);
    };
    const auto heapBefore = heapInUse();
#endif

    juce::Image image (juce::Image::ARGB, side, side, true, MappedImageType());

#if defined(__GLIBC__)
    // Four megabytes of pixels, of which the heap holds none.
    EXPECT_LT (heapInUse() - heapBefore, 64 * 1024);
#endif

    EXPECT_EQ (image.getPixelAt (side - 1, side - 1).getARGB(), 0u);

    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::blue);
        g.fillRect (side - 10, side - 10, 10, 10);
    }

    auto copy = image.createCopy();
    image.setPixelAt (side - 1, side - 1, juce::Colours::black);

    EXPECT_EQ (copy.getPixelAt (side - 1, side - 1), juce::Colours::blue);
    EXPECT_EQ (copy.getPixelAt (0, 0), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (side - 1, side - 1), juce::Colours::black);
    EXPECT_NE (dynamic_cast<MappedImageType*> (copy.getPixelData()->createType().get()), nullptr);
}
