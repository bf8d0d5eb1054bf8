#pragma once

#include <juce_core/juce_core.h>

namespace vrakt::test
{
/** Collects what is logged while it is the current logger. */
class CapturingLogger final : public juce::Logger
{
public:
    CapturingLogger()
        : previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (this);
    }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        lines.add (message);
    }

    /** Whether some line logged so far holds the text. */
    bool contains (const juce::String& text) const
    {
        const juce::ScopedLock sl (lock);

        for (auto& line : lines)
            if (line.contains (text))
                return true;

        return false;
    }

    juce::StringArray lines;

private:
    juce::Logger* previous;
    juce::CriticalSection lock;
};
} // namespace vrakt::test
