/*
 * Keeps one EQ's references to the EQs of its group in step with the registry. Registry events
 * lead to refresh, which adds references for instances of the group, then derives the family and
 * child views and a dependency-sorted array of child instances. Focus changes lead to
 * rebuildAggregatedReader, which picks the scenes whose bands are read. Mix presets pass through
 * preparePreset, presetLoaded and releasePreparedPreset, in that order, which share the prepared
 * entries, the history and the delivered flag. References find their instance by id, so they can
 * outlive it.
 */
#include "modules/eq/EQScenesChildren.h"

#include "modules/eq/EQInstanceList.h"

EQScenesChildren::EQScenesChildren (EQScenes* ownerToUse)
    : owner (ownerToUse)
    , filter ([] (ListItem* item)
              {
                  auto* reference = dynamic_cast<EQScenesInstanceReference*> (item);
                  return reference != nullptr ? reference->getInstanceName() : juce::String(); })
    , mixPresets (std::make_unique<PresetList<Preset>> ("mixpreset", "mixpreset", "EQ"))
{
    setXmlName ({});
    mixPresets->setPresetSource (this);
    mixPresets->addListener (this);

    auto* registry = EQInstanceList::getInstance();
    registry->addChangeListener (this);
    registry->addListListener (this);
    addChangeListener (this);
    focusSet.addChangeListener (this);
    rebuildAggregatedReader();
}

EQScenesChildren::~EQScenesChildren()
{
    if (auto* registry = EQInstanceList::getInstanceWithoutCreating())
    {
        registry->removeChangeListener (this);
        registry->removeListListener (this);
    }

    // The listeners go before the sets are emptied, so that the deselecting below cannot lead to
    // rebuildAggregatedReader, which would put the owner's scene back into the cleared reader.
    removeChangeListener (this);
    focusSet.removeChangeListener (this);
    mixPresets->removeListener (this);
    bandReader.removeAllReaders();
    selectionSet.deselectAll();
    focusSet.deselectAll();
    getSelection().deselectAll();

    // Each leaves the typed arrays before it goes, while the list they tell of changes still exists.
    const auto references = getTypedItems();

    for (int i = references.size(); --i >= 0;)
        deleteWithoutUndo (references.getUnchecked (i));
}

//==============================================================================
EQScenesInstanceReference* EQScenesChildren::findReference (const std::function<bool (EQScenesInstanceReference&)>& matches) const
{
    for (auto* reference : getTypedItems())
        if (matches (*reference))
            return reference;

    for (int i = secondList.size(); --i >= 0;)
        if (auto* reference = secondList.getItem (i); reference != nullptr && matches (*reference))
            return reference;

    return nullptr;
}

EQScenesInstanceReference* EQScenesChildren::findReferenceById (const juce::Uuid& id) const
{
    return findReference ([&id] (EQScenesInstanceReference& r)
                          { return r.getId() == id; });
}

EQScenesInstanceReference* EQScenesChildren::findReferenceByName (const juce::String& name) const
{
    return findReference ([&name] (EQScenesInstanceReference& r)
                          { return r.getInstanceName() == name; });
}

EQScenesInstanceReference* EQScenesChildren::getOrAddOwnerReference()
{
    auto* reference = getOrAddReference (owner);
    bool listed = false;

    for (int i = familyReferences.size(); --i >= 0 && ! listed;)
        listed = familyReferences.getItem (i) == reference;

    // An EQ out of the registry refreshes only when its state is read: a reference it makes for
    // itself would otherwise stay out of the list views until then.
    if (! listed)
        refresh();

    return reference;
}

EQScenesInstanceReference* EQScenesChildren::getOrAddReference (EQScenes* instance)
{
    if (instance == nullptr)
        return nullptr;

    auto* reference = findReferenceById (instance->getId());

    // A new item belongs to no list yet, so the move below takes it in; one found in the second
    // list has another parent and comes over the same way. An item already here keeps its place.
    if (reference == nullptr)
        reference = new EQScenesInstanceReference (instance->getId(), owner);

    if (reference->getParentList() != this)
        reference->moveToList (this, -1, nullptr);

    return reference;
}

EQScenes* EQScenesChildren::getFocusedInstance() const
{
    // Only the last focus entry is tried: with A then B focused and B unresolved, the answer is
    // the owner, not A.
    if (focusSet.getNumSelected() > 0)
        if (auto* reference = focusSet.getSelectedItem (focusSet.getNumSelected() - 1))
            if (auto* instance = reference->getReferencedInstance())
                return instance;

    return owner;
}

juce::Array<EQScenesInstanceReference*> EQScenesChildren::getSelectedReferences() const
{
    return selectionSet.getItemArray();
}

juce::Array<EQScenesInstanceReference*> EQScenesChildren::getReferencesInGroup() const
{
    juce::Array<EQScenesInstanceReference*> inGroup;
    const double group = owner->getReferenceGroupParameter().getValue();

    for (auto* reference : getTypedItems())
        if (auto* instance = reference->getReferencedInstance(); instance != nullptr && instance->getReferenceGroupParameter().getValue() == group)
            inGroup.add (reference);

    return inGroup;
}

void EQScenesChildren::purgeUnresolvedReferences (VraktHistory* history)
{
    const auto references = getTypedItems();

    for (int i = references.size(); --i >= 0;)
    {
        auto* reference = references.getUnchecked (i);
        reference->refresh();

        if (reference->getReferencedInstance() == nullptr)
        {
            // With a history the reference is not destroyed at once, so its destructor cannot be
            // relied on to call forgetReference; it is taken out of the sets here. getSelection()
            // is a third set, which forgetReference leaves alone.
            selectionSet.deselect (reference);
            focusSet.deselect (reference);
            getSelection().deselect (reference);

            // Without a history there is no trash to move it to: it goes at once.
            if (history != nullptr)
            {
                reference->removeWithUndo (history);
            }
            else
            {
                deleteWithoutUndo (reference);
            }
        }
    }
}

//==============================================================================
void EQScenesChildren::refresh()
{
    {
        const juce::ScopedLock sl (getLock());

        // An EQ out of the registry refers only to itself, whatever is registered.
        if (owner->isRegistered())
        {
            const auto instances = EQInstanceList::getInstance()->getInstances();
            const double group = owner->getReferenceGroupParameter().getValue();

            // Counting down appends new references in reverse registry order: A, B and C, all new,
            // end up as C, B, A. Those already in the list stay where they are.
            for (int i = instances.size(); --i >= 0;)
                if (instances.getUnchecked (i)->getReferenceGroupParameter().getValue() == group)
                    getOrAddReference (instances.getUnchecked (i));
        }

        juce::Array<ListItem*> family, children;
        juce::Array<EQScenes*> childEqs;
        auto* ownParent = owner->getParent();

        for (auto* reference : juce::Array<EQScenesInstanceReference*> (getTypedItems()))
        {
            reference->refresh();

            if (auto* instance = reference->getReferencedInstance())
            {
                auto* parent = instance->getParent();

                // Family means sharing the owner's parent, so it takes in the owner's own
                // reference and, for an owner without a parent, each resolved reference whose
                // instance has none either.
                if (parent == ownParent)
                    family.add (reference);

                if (parent == owner)
                {
                    family.addIfNotAlreadyThere (reference);
                    children.add (reference);
                    childEqs.add (instance);
                }
            }
        }

        // An instance goes after those it depends on, so that one fed by another renders later.
        juce::Array<EQScenes*> sorted;

        // Each child goes in front of the first sorted one that depends on it, or at the end if
        // none does. With A and B in that order and A depending on B, A goes in first, then B
        // finds A at index 0 and is put there, giving B, A.
        for (auto* child : childEqs)
        {
            int at = sorted.size();

            for (int i = 0; i < sorted.size(); ++i)
                if (sorted.getUnchecked (i)->dependsOn (child))
                {
                    at = i;
                    break;
                }

            sorted.insert (at, child);
        }

        childInstances = sorted;
        childReferences.setItems (children);
        familyReferences.setItems (family);
    }

    sendChangeMessage();
}

void EQScenesChildren::rebuildAggregatedReader()
{
    bandReader.removeAllReaders();
    int added = 0;

    for (int i = focusSet.getNumSelected(); --i >= 0;)
    {
        if (auto* instance = focusSet.getSelectedItem (i)->getReferencedInstance())
        {
            bandReader.addReader (&instance->getScene());
            ++added;
        }
    }

    // The owner's scene steps in only if no focused instance resolved and getSelection() is empty
    // as well; with something selected there, the reader stays empty.
    if (added == 0 && getSelection().getNumSelected() == 0)
        bandReader.addReader (&owner->getScene());
}

//==============================================================================
void EQScenesChildren::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The list's own change messages, which refresh sends, arrive here too. They match neither
    // case, and must not: a refresh in answer to them would send the next message and never come
    // to rest.
    if (source == EQInstanceList::getInstanceWithoutCreating())
        refresh();
    else if (source == &focusSet)
        rebuildAggregatedReader();
}

void EQScenesChildren::itemAdded (List*, ListItem*) {}

void EQScenesChildren::forgetReference (EQScenesInstanceReference* reference)
{
    selectionSet.deselect (reference);
    focusSet.deselect (reference);
}

void EQScenesChildren::itemRemoved (List* list, ListItem* item)
{
    if (list != EQInstanceList::getInstanceWithoutCreating())
        return;

    // The instance has left the registry already: its references are found by its id.
    if (auto* gone = dynamic_cast<EQScenes*> (item))
    {
        const auto references = getTypedItems();

        for (int i = references.size(); --i >= 0;)
            if (references.getUnchecked (i)->getId() == gone->getId())
                references.getUnchecked (i)->detach();
    }

    // The focus set itself has not changed, so no message would rebuild the reader. Doing it here
    // makes the reader let go of the scene of the instance that left.
    rebuildAggregatedReader();
    refresh();
}

//==============================================================================
std::unique_ptr<AudioItem> EQScenesChildren::newItem (const juce::XmlElement* xml)
{
    if (xml == nullptr)
        return nullptr;

    return std::make_unique<EQScenesInstanceReference> (juce::Uuid (xml->getStringAttribute ("id", {})), owner);
}

void EQScenesChildren::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    {
        const juce::ScopedLock sl (getLock());
        TypedAudioItemList<EQScenesInstanceReference>::readAttributes (element, flags, history);
    }

    // Comes after the lock is released, as refresh takes it itself, and gives the references just
    // read their place in the child and family views.
    refresh();
}

//==============================================================================
std::unique_ptr<Preset> EQScenesChildren::createPreset (PresetListBase*, int flags)
{
    auto preset = std::make_unique<Preset> ("mixpreset", 1.0);
    writeXmlElement (*preset, flags);
    const auto references = getTypedItems();

    for (int i = references.size(); --i >= 0;)
    {
        auto* reference = references.getUnchecked (i);
        auto* entry = preset->createNewChildElement ("state");
        entry->setAttribute ("id", reference->getId().toString());
        entry->setAttribute ("name", reference->getInstanceName());

        // The instance's state becomes a child of the entry and is itself tagged "state", one
        // level deeper. A reference with neither a live nor a kept state still gets an entry with
        // id and name, which preparePreset skips for lack of a child.
        if (auto state = reference->getState())
            entry->addChildElement (state.release());
    }

    return preset;
}

bool EQScenesChildren::preparePreset (PresetListBase*, const juce::XmlElement& content, int)
{
    prepared.clear();
    preparedHistory = nullptr;
    delivered = false;

    if (! mixPresets->matchesType (content))
        return false;

    const auto selected = getSelectedReferences();

    for (auto* entry : content.getChildWithTagNameIterator ("state"))
    {
        auto* reference = findReferenceById (juce::Uuid (entry->getStringAttribute ("id")));

        if (reference == nullptr)
            reference = findReferenceByName (entry->getStringAttribute ("name"));

        auto* state = entry->getFirstChildElement();

        // With A and B in the preset and just A selected, B's entry is dropped; with nothing
        // selected both are kept.
        if (reference == nullptr || state == nullptr || (! selected.isEmpty() && ! selected.contains (reference)))
            continue;

        // The state is copied, so it does not depend on the content outliving this call, and the
        // reference is held weakly in case it is deleted before the release.
        prepared.push_back ({ reference, std::make_unique<juce::XmlElement> (*state) });
    }

    return true;
}

void EQScenesChildren::presetLoaded (PresetListBase*, const juce::XmlElement&, VraktHistory* history, int)
{
    preparedHistory = history;
    delivered = true;
}

void EQScenesChildren::releasePreparedPreset()
{
    // Without a presetLoaded since the last preparation, the entries are thrown away unapplied. A
    // second call in a row finds nothing left to do.
    if (delivered)
        for (auto& p : prepared)
            if (auto* reference = p.reference.get())
                reference->applyState (*p.state, preparedHistory);

    prepared.clear();
    preparedHistory = nullptr;
    delivered = false;
}

void EQScenesChildren::loadPreset (const juce::XmlElement& preset, VraktHistory* history)
{
    // Runs the three phases back to back. A null list will do here, because neither of the two
    // methods uses that parameter.
    if (preparePreset (nullptr, preset, 1))
    {
        presetLoaded (nullptr, preset, history, 1);
        releasePreparedPreset();
    }
}
