#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Software images whose pixels, from a size up, lie in a memory mapping of their own. The heap keeps
    freed blocks for later and, once one large block has come and gone, serves the next large ones
    itself: an editor's buffers would then stay in the host's memory after the editor closed. A
    mapping goes back to the system the moment its image goes. */
class MappedImageType final : public juce::ImageType
{
public:
    /** Images of fewer bytes than this stay on the heap; a mapping is whole pages. */
    static constexpr size_t smallestMappedBytes = 64 * 1024;

    juce::ImagePixelData::Ptr create (juce::Image::PixelFormat format, int width, int height, bool clearImage) const override;
    int getTypeID() const override;
};

/** What juce::Component::setBufferedToImage gives (the component drawn once into an image, redrawn
    only where it was invalidated), the image a MappedImageType one sized to the component. */
class MappedComponentCache final : public juce::CachedComponentImage
{
public:
    explicit MappedComponentCache (juce::Component& owner);

    /** Buffers the component through a new cache of this kind in place of any other. */
    static void bufferToImage (juce::Component& component);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    const juce::Image& getImage() const noexcept { return image; }

private:
    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappedComponentCache)
};
