#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Named icon shapes from an SVG document: the "path" children (by "id", shape in "d") of its first
    "g" element, each parsed once on first use and kept. */
class SVGSprites
{
public:
    SVGSprites() = default;
    virtual ~SVGSprites() = default;

    /** Takes ownership of the document's root, deleting the one held before. */
    void setDocument (juce::XmlElement* root);

    /** The icon's shape; empty when the document lacks it. */
    juce::Path getPath (const juce::String& id);
    bool hasIcon (const juce::String& id);

    /** A new drawing of the icon fitted into a square of the size, or null for an empty id. */
    juce::DrawablePath* createDrawable (const juce::String& id, int size, juce::Colour colour);

    int getNumCachedIcons() const { return cache.size(); }
    int getNumCacheSlots() const { return cache.getNumSlots(); }

private:
    const juce::Path* find (const juce::String& id);

    std::unique_ptr<juce::XmlElement> document;
    juce::HashMap<juce::String, const juce::Path*> cache { 101 };
    juce::OwnedArray<juce::Path> shapes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SVGSprites)
};
