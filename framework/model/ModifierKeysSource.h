#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where model code reads the modifier keys held at this moment (not those of an event), so that
    tests can set them. */
class ModifierKeysSource final
{
public:
    /** The keys set by a test, or else the real ones of this moment. */
    static juce::ModifierKeys getCurrent();

    /** Sets the keys for as long as it lives, then puts back what was there before. */
    class ScopedOverride final
    {
    public:
        explicit ScopedOverride (juce::ModifierKeys keys);
        ~ScopedOverride();

    private:
        int previousFlags;
        bool wasOverridden;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };

private:
    ModifierKeysSource() = delete;
};
