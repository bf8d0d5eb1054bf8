#pragma once

#include "framework/gui/look/SVGSprites.h"

/** The process-wide icon sheet over the program's own icon document. */
class SVGIcon : public juce::DeletedAtShutdown,
                public SVGSprites
{
public:
    SVGIcon();
    ~SVGIcon() override;

    /** A new icon in the look's icon size, accent-coloured when highlighted; null for an empty id. */
    juce::DrawablePath* createIcon (const juce::String& id, bool highlighted);

    /** The embedded document's text. */
    static juce::String getDocumentText();

    // getInstance: made on first use and again after shutdown deleted it.
    JUCE_DECLARE_SINGLETON (SVGIcon, false)

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SVGIcon)
};
