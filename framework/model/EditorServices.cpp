#include "framework/model/EditorServices.h"

#include <atomic>

namespace
{
EditorServices& processRegistry()
{
    // Ends with the module: a plug-in's library is unloaded after its last instance has gone, and a
    // registry left on the heap would then be lost memory at every reload of the library.
    static EditorServices registry;
    return registry;
}

std::atomic<EditorServices*> overridden { nullptr };
} // namespace

EditorServices::~EditorServices()
{
    // The last installed goes first, so a service may use one installed before it until it ends.
    for (auto i = entries.rbegin(); i != entries.rend(); ++i)
        if (i->destroy != nullptr)
            i->destroy (i->service);
}

EditorServices& EditorServices::get()
{
    if (auto* registry = overridden.load())
        return *registry;

    return processRegistry();
}

void* EditorServices::lookUp (const std::type_info& hook) const
{
    {
        const std::lock_guard<std::mutex> sl (lock);

        for (auto& entry : entries)
            if (entry.hook == hook)
                return entry.service;
    }

    return fallback != nullptr ? fallback->lookUp (hook) : nullptr;
}

void* EditorServices::store (const std::type_info& hook, void* service, void (*destroy) (void*))
{
    if (service == nullptr)
        return nullptr;

    {
        const std::lock_guard<std::mutex> sl (lock);

        for (auto& entry : entries)
            if (entry.hook == hook)
                return entry.service;

        entries.push_back ({ std::type_index (hook), service, destroy });
    }

    return service;
}

//==============================================================================
EditorServices::ScopedOverride::ScopedOverride (Start start)
{
    if (start == Start::keepingTheOthers)
        replacement.fallback = &EditorServices::get();

    previous = overridden.exchange (&replacement);
}

EditorServices::ScopedOverride::~ScopedOverride()
{
    overridden.store (previous);
}
