#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vrakt::test
{
/** Sets (or, with no value, removes) one environment variable for as long as it lives, then puts
    back what was there before. */
class ScopedEnvironmentVariable final
{
public:
    ScopedEnvironmentVariable (const char* name, std::optional<juce::String> value);
    ~ScopedEnvironmentVariable();

private:
    const char* name;
    std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};
} // namespace vrakt::test
