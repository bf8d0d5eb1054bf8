/*
 * Keeps the installed editor services in one atomic pointer, swapped whole.
 */
#include "framework/fx/MultiFXEditorServices.h"

#include <atomic>

namespace
{
std::atomic<MultiFXEditorServices*> currentServices { nullptr };
}

MultiFXEditorServices* MultiFXEditorServices::getCurrent()
{
    return currentServices.load();
}

MultiFXEditorServices* MultiFXEditorServices::setCurrent (MultiFXEditorServices* services)
{
    // Hands back the previous pointer undeleted; passing null uninstalls.
    return currentServices.exchange (services);
}
