/*
 * Gives out the real modifier keys, or those of the innermost live override, which each thread
 * sees because the state is shared by the process.
 */
#include "framework/model/ModifierKeysSource.h"

namespace
{
// Read from whichever thread changes a parameter, so kept atomic.
std::atomic<bool> overridden { false };
std::atomic<int> overrideFlags { 0 };
} // namespace

juce::ModifierKeys ModifierKeysSource::getCurrent()
{
    if (overridden.load())
        return juce::ModifierKeys (overrideFlags.load());

    return juce::ModifierKeys::getCurrentModifiersRealtime();
}

ModifierKeysSource::ScopedOverride::ScopedOverride (juce::ModifierKeys keys)
    : previousFlags (overrideFlags.load())
    , wasOverridden (overridden.load())
{
    // Flags go in before the switch, so a first override is not read with old flags. Nested
    // overrides must end in reverse order, since each puts back what it found.
    overrideFlags = keys.getRawFlags();
    overridden = true;
}

ModifierKeysSource::ScopedOverride::~ScopedOverride()
{
    overrideFlags = previousFlags;
    overridden = wasOverridden;
}
