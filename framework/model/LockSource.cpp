#include "framework/model/LockSource.h"

juce::CriticalSection& LockSource::findLock (juce::Component* c)
{
    if (c != nullptr)
        if (auto* source = c->findParentComponentOfClass<LockSource>())
            return source->getLock();

    return getFallbackLock();
}

juce::CriticalSection& LockSource::getFallbackLock()
{
    static juce::CriticalSection fallback;
    return fallback;
}
