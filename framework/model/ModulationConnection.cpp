/*
 * Ties a link's presence at its source and target to its place in a context list. The constructor
 * registers nothing; joining a ModulationList does, and leaving it or being destroyed undoes that.
 * Both ends are held weakly, so either may die before the link, and each method checks for that.
 */
#include "framework/model/ModulationConnection.h"

#include "framework/model/ModulationList.h"

ModulationConnection::ModulationConnection (const juce::String& name, ModulationSource& s, ModulationTarget& t, int index)
    : AudioItem (name)
    , source (&s)
    , target (&t)
    , linkIndex (index)
{
}

ModulationConnection::~ModulationConnection()
{
    registerAtEnds (false);
}

void ModulationConnection::registerAtEnds (bool shouldBeRegistered)
{
    for (auto* end : { source.get(), static_cast<ModulationNode*> (target.get()) })
    {
        if (end == nullptr)
            continue;

        if (shouldBeRegistered)
            end->addConnection (this);
        else
            end->removeConnection (this);
    }
}

void ModulationConnection::listChanged (List* newList)
{
    AudioItem::listChanged (newList);
    // Null or another kind of list counts as leaving, so a link kept elsewhere for undo is not
    // seen by its nodes.
    registerAtEnds (dynamic_cast<ModulationList*> (newList) != nullptr);
}

void ModulationConnection::nodeActivityChanged (bool)
{
    auto* s = source.get();
    auto* t = target.get();
    // The flag passed in speaks for one end only, so both ends are asked afresh.
    connectionActive = s != nullptr && t != nullptr && s->isActive() && t->isActive();

    if (auto* context = getParentList())
        context->sendChangeMessage();

    sendChangeMessage();
}

void ModulationConnection::setHighlighted (bool shouldBeHighlighted)
{
    // Unchanged highlights stop here, so the ends are not sent needless change messages.
    if (shouldBeHighlighted == isHighlighted())
        return;

    ListItem::setHighlighted (shouldBeHighlighted);

    if (auto* s = source.get())
        s->sendChangeMessage();

    if (auto* t = target.get())
        t->sendChangeMessage();
}

// Without a history the link is deleted by the time this returns, so the caller must not use its
// pointer again.
void ModulationConnection::removeFromContext (VraktHistory* history)
{
    if (history != nullptr)
    {
        removeWithUndo (history);
        return;
    }

    if (auto* context = getParentList())
        context->removeItem (this);

    // Left before the destructors start, so that no block still walks a link that is half gone.
    registerAtEnds (false);
    delete this;
}

ModulationSource* ModulationConnection::getSource() const
{
    return dynamic_cast<ModulationSource*> (source.get());
}

void ModulationConnection::writeAttributes (juce::XmlElement& element, int flags) const
{
    AudioItem::writeAttributes (element, flags);

    if (auto* s = getSource())
        element.setAttribute ("sourceid", s->getSourceIdText());
}

const double* ModulationConnection::getSourceBlock() const
{
    // The result is also null while the source's buffer has not yet been allocated by
    // setBufferLength.
    if (auto* s = source.get())
        return s->getBuffer();

    return nullptr;
}
