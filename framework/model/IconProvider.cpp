/*
 * Forwards icon requests to the provider found in the registry, looked up anew on each call, so
 * callers need not check whether one is registered.
 */
#include "framework/model/IconProvider.h"

#include "framework/model/EditorServices.h"

std::unique_ptr<juce::Drawable> IconProvider::createIconFor (const juce::String& id, bool highlighted)
{
    auto* provider = EditorServices::find<IconProvider>();

    if (id.isEmpty() || provider == nullptr)
        return nullptr;

    return provider->createIcon (id, highlighted);
}

bool IconProvider::hasIconFor (const juce::String& id)
{
    auto* provider = EditorServices::find<IconProvider>();
    return id.isNotEmpty() && provider != nullptr && provider->hasIcon (id);
}
