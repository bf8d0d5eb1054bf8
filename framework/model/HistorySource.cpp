/*
 * Routes undoable work from a component to the history of the nearest enclosing source, or carries
 * it out unrecorded when there is none.
 */
#include "framework/model/HistorySource.h"

#include "framework/model/VraktHistory.h"

VraktHistory* HistorySource::findHistory (juce::Component* c)
{
    if (c == nullptr)
        return nullptr;

    if (auto* source = c->findParentComponentOfClass<HistorySource>())
        return source->getHistory();

    return nullptr;
}

VraktHistory* HistorySource::beginTransaction (const juce::String& name, juce::Component* c)
{
    auto* history = findHistory (c);

    if (history != nullptr)
        history->startTransaction (name);

    return history;
}

bool HistorySource::perform (juce::UndoableAction* action, juce::Component* c)
{
    if (action == nullptr)
        return false;

    if (auto* history = findHistory (c))
        return history->perform (action);

    // Takes ownership so the action is deleted on return; its own result is ignored, as false here
    // means not recorded.
    std::unique_ptr<juce::UndoableAction> unrecorded (action);
    unrecorded->perform();
    return false;
}
