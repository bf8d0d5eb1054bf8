/*
 * Keeps one process-wide, non-owning pointer to the installed services, null until setCurrent
 * stores one.
 */
#include "framework/model/ParameterEditorServices.h"

#include <atomic>

namespace
{
std::atomic<ParameterEditorServices*> currentServices { nullptr };
}

ParameterEditorServices* ParameterEditorServices::getCurrent()
{
    return currentServices.load();
}

// Returns the previous pointer, so a caller can reinstate it.
ParameterEditorServices* ParameterEditorServices::setCurrent (ParameterEditorServices* services)
{
    return currentServices.exchange (services);
}
