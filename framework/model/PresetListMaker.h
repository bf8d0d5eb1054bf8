#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class PresetListBase;
class PresetListListener;
class PresetSource;

/** How objects below the frame get preset lists of their own. The preset lists live in the frame's
    layer, which installs its maker in the EditorServices registry; until it does, no list is made. */
class PresetListMaker final
{
public:
    /** A new list of the type's presets in the preset sub-folder below the base sub-folder, with the
        listener and the source already registered; the caller owns it. */
    using Create = PresetListBase* (*) (const juce::String& type,
                                        const juce::String& presetSubFolder,
                                        const juce::String& baseSubFolder,
                                        PresetListListener& listener,
                                        PresetSource& source);
    using Destroy = void (*) (PresetListBase* list) noexcept;

    /** Deletes through the maker that made the list, as the list's class is unknown here. */
    struct Deleter
    {
        Destroy destroy = nullptr;
        void operator() (PresetListBase* list) const noexcept
        {
            if (destroy != nullptr)
                destroy (list);
        }
    };

    using Owned = std::unique_ptr<PresetListBase, Deleter>;

    /** The hook the maker fills in the EditorServices registry. */
    struct Functions
    {
        Create create = nullptr;
        Destroy destroy = nullptr;
    };

    /** Installs the maker in the registry in use, unless one is there already (every product's
        construction asks for it). Lists keep their own deleter. */
    static void install (Create create, Destroy destroy);

    static bool isInstalled();

    /** Null while no maker is installed. */
    static Owned make (const juce::String& type,
                       const juce::String& presetSubFolder,
                       const juce::String& baseSubFolder,
                       PresetListListener& listener,
                       PresetSource& source);

private:
    PresetListMaker() = delete;
};
