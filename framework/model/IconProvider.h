#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The drawings behind icon names, for menus that model code builds. The editor layer's icon set
    registers itself in the EditorServices registry, as the model cannot include it. */
class IconProvider
{
public:
    virtual ~IconProvider() = default;

    /** A new drawing of the named icon, owned by the caller. */
    virtual std::unique_ptr<juce::Drawable> createIcon (const juce::String& id, bool highlighted) = 0;

    /** Whether the set holds an icon of that id (createIcon draws an empty shape for one it lacks). */
    virtual bool hasIcon (const juce::String&) { return false; }

    /** The registered provider's drawing; null for an empty id or while no provider is registered. */
    static std::unique_ptr<juce::Drawable> createIconFor (const juce::String& id, bool highlighted);

    /** Whether the registered provider holds the icon; false while none is registered. */
    static bool hasIconFor (const juce::String& id);
};
