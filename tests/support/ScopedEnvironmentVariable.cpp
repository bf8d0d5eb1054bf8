/*
 * Swaps a variable of the whole process and restores it on destruction, so nested instances for
 * one name must end in reverse order.
 */
#include "ScopedEnvironmentVariable.h"

#include <cstdlib>

namespace vrakt::test
{
namespace
{
    void assign (const char* name, const std::optional<juce::String>& value)
    {
        if (value.has_value())
            setenv (name, value->toRawUTF8(), 1);
        else
            unsetenv (name);
    }
} // namespace

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* n, std::optional<juce::String> value)
    : name (n)
{
    // Copied before the assignment, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv (name))
        previous = juce::String (old);

    assign (name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    assign (name, previous);
}
} // namespace vrakt::test
