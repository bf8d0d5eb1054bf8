#include "framework/model/IconProvider.h"

namespace
{
IconProvider* currentProvider = nullptr;
}

std::unique_ptr<juce::Drawable> IconProvider::createIconFor (const juce::String& id, bool highlighted)
{
    if (id.isEmpty() || currentProvider == nullptr)
        return nullptr;

    return currentProvider->createIcon (id, highlighted);
}

bool IconProvider::hasIconFor (const juce::String& id)
{
    return id.isNotEmpty() && currentProvider != nullptr && currentProvider->hasIcon (id);
}

IconProvider* IconProvider::setCurrent (IconProvider* provider)
{
    return std::exchange (currentProvider, provider);
}
