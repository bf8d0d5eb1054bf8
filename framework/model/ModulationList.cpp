/*
 * Links targets to sources in three ways: directly through connectSource, from stored XML, and
 * from a menu choice. The other two end in connectSource, which refuses duplicates and hands the
 * new link to this list. Stored links whose source is not there yet leave their target in a weak
 * waiting list, which resolvePending works through later. Menu ids are built in addModulationMenu
 * and taken apart in handleModulationMenuResult, so the two must change together.
 */
#include "framework/model/ModulationList.h"

#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"

ModulationLink* ModulationList::findConnection (ModulationSource* source, ModulationTarget& target, int index)
{
    const auto& links = getTypedItems();

    for (int i = links.size(); --i >= 0;)
    {
        auto* link = links.getUnchecked (i);

        if (link->getSource() == source && link->getTarget() == &target && (index == -1 || link->getLinkIndex() == index))
            return link;
    }

    return nullptr;
}

ModulationLink* ModulationList::connectSource (ModulationSource* source, ModulationTarget& target, int index, VraktHistory* history)
{
    // With index -1 one link between the pair is enough to refuse; with index 1 a link at index 0
    // does not stand in the way.
    if (source == nullptr || findConnection (source, target, index) != nullptr)
        return nullptr;

    auto link = source->createConnection (target, index);

    if (link == nullptr)
    {
        if (history != nullptr)
            history->undoCurrentTransactionOnly();

        return nullptr;
    }

    // A link the context refuses would belong to no list and so to nobody: it is not made at all.
    if (! acceptsConnection (source, target))
        return nullptr;

    // From here the list owns the link, and the pointer returned is only borrowed.
    auto* made = link.release();
    made->moveToList (this, -1, history);
    return made;
}

void ModulationList::linkFromElement (ModulationSource* source, ModulationTarget& target, const juce::XmlElement& state, int flags, VraktHistory* history)
{
    // Stored links are made at index 0. When connectSource gives null, the attributes are not
    // read.
    if (auto* link = dynamic_cast<ModulationConnection*> (connectSource (source, target, 0, history)))
        link->readAttributes (state, flags, history);
}

void ModulationList::resolveModulations (ModulationTarget& target, juce::XmlElement& storedCopy, int flags, VraktHistory* history)
{
    const auto& providers = target.getProviders();

    // Walking backwards keeps the lower indexes valid while resolved children are removed.
    for (int i = storedCopy.getNumChildElements(); --i >= 0;)
    {
        auto* child = storedCopy.getChildElement (i);
        bool resolved = false;

        // Flags other than 2 may carry a link's whole source, which is then made anew.
        if ((flags & ~2) != 0)
        {
            if (auto* sourceState = child->getChildByName ("source"); sourceState != nullptr && sourceState->getFirstChildElement() != nullptr)
            {
                for (int p = providers.size(); --p >= 0 && ! resolved;)
                {
                    if (auto* created = providers.getUnchecked (p)->createSourceFromXml (*sourceState->getFirstChildElement()))
                    {
                        // The new id is set before linking, so an id taken from the stored state
                        // is not kept.
                        created->createNewId();
                        created->setPendingActivation();
                        linkFromElement (created, target, *child, flags, history);
                        resolved = true;
                    }
                }
            }
        }

        const auto sourceId = child->getStringAttribute ("sourceid");

        // Does nothing when a source was created above, because resolved already ends the loop.
        for (int p = providers.size(); --p >= 0 && ! resolved;)
        {
            const auto sources = providers.getUnchecked (p)->getModulationSources();

            for (int s = sources.size(); --s >= 0 && ! resolved;)
            {
                if (auto* source = sources.getUnchecked (s); source != nullptr && source->getSourceIdText() == sourceId)
                {
                    linkFromElement (source, target, *child, flags, history);
                    resolved = true;
                }
            }
        }

        // Resolved means that a source was made or found. A child without one stays in the copy
        // for a later try.
        if (resolved)
            storedCopy.removeChildElement (child, true);
        else
            addPendingTarget (&target);
    }
}

void ModulationList::addPendingTarget (ModulationTarget* target)
{
    // Entries whose target has died read as null and match no live target; the next resolvePending
    // drops them.
    for (auto& pending : pendingTargets)
        if (pending.get() == target)
            return;

    pendingTargets.add (target);
}

void ModulationList::resolvePending (int flags, VraktHistory* history)
{
    // The list is copied and emptied first, because a target that fails again adds itself back
    // during the loop. Clearing afterwards would lose it.
    const auto waiting = pendingTargets;
    pendingTargets.clear();

    for (int i = waiting.size(); --i >= 0;)
        if (auto* target = waiting.getReference (i).get())
            target->resolveModulations (flags, history);
}

void ModulationList::addModulationMenu (ModulationTarget& target, juce::PopupMenu& menu, int)
{
    const auto& providers = target.getProviders();

    if (! providers.isEmpty())
    {
        menu.addSectionHeader ("modulation");

        for (int p = 0; p < providers.size(); ++p)
        {
            const auto sources = providers.getUnchecked (p)->getModulationSources();

            if (sources.isEmpty())
                continue;

            juce::PopupMenu sourceMenu;

            // Provider 1 and source 4 give id 204, read back as 204 / 100 - 1 = 1 and 204 % 100 =
            // 4. A null source gets no entry but still uses up its number, so ids keep matching
            // array positions. The tick shows a link at any index.
            for (int s = 0; s < sources.size(); ++s)
                if (auto* source = sources.getUnchecked (s))
                    sourceMenu.addItem ((p + 1) * 100 + s, source->getName(), true, findConnection (source, target, -1) != nullptr);

            auto* named = dynamic_cast<NamedObject*> (providers.getUnchecked (p));
            menu.addSubMenu (named != nullptr ? named->getName() : juce::String(), sourceMenu);
        }
    }

    const auto& factories = target.getFactories();

    for (int f = 0; f < factories.size(); ++f)
    {
        if (f == 0)
            menu.addSectionHeader ("create new source");

        // Factory 2 gives id 3000, read back as 3000 / 1000 - 1 = 2, with 3000 % 1000 = 0 passed
        // to createSource as its index.
        menu.addItem ((f + 1) * 1000, factories.getUnchecked (f)->getName());
    }
}

void ModulationList::linkSourceFromMenu (ModulationSource* source, ModulationTarget& target, int index, VraktHistory* history)
{
    if (connectSource (source, target, index, history) != nullptr)
    {
        sendChangeMessage();
        target.sendChangeMessage();
    }
    else if (history != nullptr)
    {
        // Takes back what the open transaction has recorded so far when no link came of it.
        history->undoCurrentTransactionOnly();
    }
}

void ModulationList::handleModulationMenuResult (ModulationTarget& target, int result, juce::Component* component, int index)
{
    // A dismissed menu returns 0, and the ids given out start at 100.
    if (result < 100)
        return;

    if (result < 1000)
    {
        // The array gives null for an index out of range, as when providers have gone since the
        // menu was built.
        auto* provider = target.getProviders()[result / 100 - 1];

        if (provider == nullptr)
            return;

        auto* source = provider->getModulationSources()[result % 100];
        const LockSource::ScopedEdit edit (LockSource::findLock (component));

        // A null source is not looked up, as it would match a link whose own source is gone. Index
        // -1 agrees with the tick in the menu.
        if (auto* existing = source != nullptr ? findConnection (source, target, -1) : nullptr)
        {
            existing->removeFromContext (HistorySource::beginTransaction ("remove modulation", component));
            return;
        }

        linkSourceFromMenu (source, target, index, HistorySource::beginTransaction ("add modulation", component));
        return;
    }

    auto* factory = target.getFactories()[result / 1000 - 1];

    if (factory == nullptr)
        return;

    // Begun before the factory runs, so that what it records and the new link are undone as one
    // step.
    auto* history = HistorySource::beginTransaction ("add modulation", component);
    auto* source = factory->createSource (result % 1000, target, component);

    if (source == nullptr)
    {
        if (history != nullptr)
            history->undoCurrentTransactionOnly();

        return;
    }

    source->setPendingActivation();
    // Taken only now, so createSource runs without this lock; it is then held until the link is
    // made.
    const LockSource::ScopedEdit edit (LockSource::findLock (component));
    linkSourceFromMenu (source, target, index, history);
}
