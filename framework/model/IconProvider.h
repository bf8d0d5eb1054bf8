#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The drawings behind icon names, for menus that model code builds. The editor layer's icon set
    registers itself here, as the model cannot include it. */
class IconProvider
{
public:
    virtual ~IconProvider() = default;

    /** A new drawing of the named icon, owned by the caller. */
    virtual std::unique_ptr<juce::Drawable> createIcon (const juce::String& id, bool highlighted) = 0;

    /** The registered provider's drawing; null for an empty id or while no provider is registered. */
    static std::unique_ptr<juce::Drawable> createIconFor (const juce::String& id, bool highlighted);

    /** Registers a provider (null removes it) and answers the one it replaced. */
    static IconProvider* setCurrent (IconProvider* provider);
};
