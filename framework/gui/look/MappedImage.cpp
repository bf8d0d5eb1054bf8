/*
 * Gives JUCE images pixel storage that, from a size limit up, is a memory mapping of its own, and
 * buffers components in such images. MappedComponentCache::paint creates its image through
 * MappedImageType and has the component draw into it. validArea records, in component coordinates,
 * which parts of that image are current: invalidation takes areas out, and the next paint redraws
 * what is missing before drawing the image to the target. On Windows the pixels stay on the heap
 * at any size.
 */
#include "framework/gui/look/MappedImage.h"

#if ! JUCE_WINDOWS
#include <sys/mman.h>
#endif

namespace
{
/** The pixels of one image, laid out as JUCE's own software images lay theirs. */
class MappedPixelData final : public juce::ImagePixelData
{
public:
    // Rows are padded to a multiple of 4 bytes: an RGB image 5 wide needs 15, and (15 + 3) & ~3
    // gives 16. An ARGB image of 128 x 128 takes 512 * 128 = 65536 bytes and just reaches the
    // mapping limit. A width or height of 0 counts as 1, so there is always a row to point at.
    MappedPixelData (juce::Image::PixelFormat format, int w, int h, bool clearImage)
        : juce::ImagePixelData (format, w, h)
        , pixelStride (format == juce::Image::RGB ? 3 : (format == juce::Image::ARGB ? 4 : 1))
        , lineStride ((pixelStride * juce::jmax (1, w) + 3) & ~3)
        , bytes ((size_t) lineStride * (size_t) juce::jmax (1, h))
    {
#if ! JUCE_WINDOWS
        if (bytes >= MappedImageType::smallestMappedBytes)
        {
            // Anonymous pages come zeroed, so a cleared image costs nothing more.
            auto* p = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

            if (p != MAP_FAILED)
            {
                mapped = static_cast<juce::uint8*> (p);
                return;
            }
        }
#endif
        // Also reached when mmap fails, so a refused mapping falls back to the heap.
        heap.allocate (bytes, clearImage);
    }

    ~MappedPixelData() override
    {
#if ! JUCE_WINDOWS
        if (mapped != nullptr)
            munmap (mapped, bytes);
#endif
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (juce::ImagePixelData::Ptr (this)));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        // The bitmap points straight into the pixels, and its size is what remains to the end: in
        // a 128 x 128 ARGB image, x 2 and y 1 give offset 8 + 512 = 520 and size 65016.
        const auto offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
        bitmap.data = data() + offset;
        bitmap.size = bytes - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = pixelStride;

        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        // Equal format and size give equal strides, so one memcpy covers rows and padding;
        // clearing first would be wasted.
        auto* copy = new MappedPixelData (pixelFormat, width, height, false);
        std::memcpy (copy->data(), data(), bytes);
        return *copy;
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<MappedImageType>(); }

private:
    juce::uint8* data() noexcept { return mapped != nullptr ? mapped : heap.get(); }

    // Declaration order matters: lineStride is computed from pixelStride, and bytes from
    // lineStride.
    const int pixelStride, lineStride;
    const size_t bytes;
    juce::uint8* mapped = nullptr;
    juce::HeapBlock<juce::uint8> heap;

    JUCE_LEAK_DETECTOR (MappedPixelData)
};
} // namespace

juce::ImagePixelData::Ptr MappedImageType::create (juce::Image::PixelFormat format, int width, int height, bool clearImage) const
{
    return *new MappedPixelData (format, width, height, clearImage);
}

int MappedImageType::getTypeID() const
{
    // Not one of JUCE's own ids (native 1, software 2, OpenGL 3).
    return 0x4d617070;
}

MappedComponentCache::MappedComponentCache (juce::Component& c)
    : owner (c)
{
}

void MappedComponentCache::bufferToImage (juce::Component& component)
{
    component.setCachedComponentImage (new MappedComponentCache (component));
}

void MappedComponentCache::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;
    const bool opaque = owner.isOpaque();

    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()), ! opaque, MappedImageType());
        validArea.clear();
    }

    if (! validArea.containsRectangle (bounds))
    {
        juce::Graphics imageGraphics (image);
        auto& context = imageGraphics.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));

        // Parts still valid are clipped out, so the component's drawing cannot touch them.
        for (auto& r : validArea)
            context.excludeClipRectangle (r);

        if (! opaque)
        {
            // Replaces the old pixels; blending a transparent colour over them would leave them as
            // they were.
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }

        // Drawn without the component's alpha, which is applied once when the image is drawn
        // below.
        owner.paintEntireComponent (imageGraphics, true);
    }

    validArea = bounds;

    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    // Undoes the physical scale: 100 units at scale 1.5 make an image 150 wide, drawn at 100 /
    // 150.
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) image.getWidth(), (float) bounds.getHeight() / (float) image.getHeight()), false);
}

bool MappedComponentCache::invalidateAll()
{
    // Returning true lets JUCE pass the repaint on to the parent.
    validArea.clear();
    return true;
}

bool MappedComponentCache::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void MappedComponentCache::releaseResources()
{
    // validArea may stay: paint clears it when it finds the image null.
    image = {};
}
