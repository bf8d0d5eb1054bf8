#pragma once

#include "framework/frame/PresetList.h"
#include "framework/model/AggregatedOwnedListReader.h"
#include "framework/model/ListReadInterfaceArrayWrapper.h"
#include "framework/model/TextEditorListItemFilter.h"
#include "framework/model/TypedAudioItemList.h"
#include "modules/eq/EQScenesInstanceReference.h"

/** An EQ's list of references to the EQs of its reference group, kept in step with the registry:
    their parent/child hierarchy, a selection set and a focus set (whose last entry is the instance the
    editor edits), a reader over the bands of the focused instances, a name filter, and the mix
    presets that store and recall the states of all referenced instances at once.

    A reference whose instance goes stays, detached, until purgeUnresolvedReferences removes it: an
    instance that merely closes writes no undo step. Message thread. */
class EQScenesChildren final : public TypedAudioItemList<EQScenesInstanceReference>,
                               public juce::ChangeListener,
                               public ListListener,
                               public PresetSource
{
public:
    explicit EQScenesChildren (EQScenes* owner);
    ~EQScenesChildren() override;

    EQScenes* getOwner() const { return owner; }

    /** The reference of that instance's id, made (and appended without undo) when missing. */
    EQScenesInstanceReference* getOrAddReference (EQScenes* instance);
    /** The EQ's own reference, made and listed among the related ones when it is missing. */
    EQScenesInstanceReference* getOrAddOwnerReference();

    /** The first of this list, else the last of the second list, else null. */
    EQScenesInstanceReference* findReferenceById (const juce::Uuid& id) const;
    EQScenesInstanceReference* findReferenceByName (const juce::String& name) const;

    /** What the last focus-set entry resolves to, else the owner. */
    EQScenes* getFocusedInstance() const;
    juce::Array<EQScenesInstanceReference*> getSelectedReferences() const;
    /** The references, in order, whose instance resolves in the owner's reference group. */
    juce::Array<EQScenesInstanceReference*> getReferencesInGroup() const;

    /** Refreshes every reference, the last first, and removes those that no longer resolve, each
        through the history (without undo when there is none). */
    void purgeUnresolvedReferences (VraktHistory* history);

    /** Under the list's lock: references for new instances of the group, the hierarchy, the child
        and family readers; then a change message. */
    void refresh();
    /** The band reader reads the bands of every focused instance that resolves, else the owner's. */
    void rebuildAggregatedReader();

    /** Takes a reference that is being deleted out of the selection and focus sets, which hold
        plain pointers. */
    void forgetReference (EQScenesInstanceReference* reference);

    juce::SelectedItemSet<EQScenesInstanceReference*>& getSelectionSet() noexcept { return selectionSet; }
    juce::SelectedItemSet<EQScenesInstanceReference*>& getFocusSet() noexcept { return focusSet; }
    AggregatedOwnedListReader& getBandReader() noexcept { return bandReader; }
    ListReadInterfaceArrayWrapper& getChildReferences() noexcept { return childReferences; }
    ListReadInterfaceArrayWrapper& getFamilyReferences() noexcept { return familyReferences; }
    TextEditorListItemFilter& getFilter() noexcept { return filter; }
    PresetListBase& getMixPresets() noexcept { return *mixPresets; }
    OwnedList<EQScenesInstanceReference>& getSecondList() noexcept { return secondList; }
    /** The instances whose parent is the owner, each after those it depends on; set by refresh. */
    const juce::Array<EQScenes*>& getChildInstances() const noexcept { return childInstances; }

    //==============================================================================
    /** A preset of the list's element with one "state" per reference, the last first: its "id", its
        "name" and the instance's state (or the one kept while it does not resolve). */
    std::unique_ptr<Preset> createPreset (PresetListBase* list, int flags) override;
    /** Each "state" entry goes to the reference of its id, else of its name (only a selected one
        while the selection is not empty), whose instance reads it unless locked. */
    void loadPreset (const juce::XmlElement& preset, VraktHistory* history);

    /** The first phase of a mix-preset apply: refuses what is no mix preset and keeps the matched
        entries. The states are read once the render lock is let go (see releasePreparedPreset). */
    bool preparePreset (PresetListBase* list, const juce::XmlElement& content, int flags) override;
    /** Under the render lock: only remembers the history the apply runs with. */
    void presetLoaded (PresetListBase* list, const juce::XmlElement& content, VraktHistory* history, int flags) override;
    /** Out of the lock: every instance reads its state, making its bands aside and swapping them in
        under its own locks; then what was kept goes. */
    void releasePreparedPreset() override;

    //==============================================================================
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;
    std::unique_ptr<AudioItem> newItem (const juce::XmlElement* xml) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void itemAdded (List* list, ListItem* item) override;
    void itemRemoved (List* list, ListItem* item) override;
    using TypedAudioItemList<EQScenesInstanceReference>::itemAdded;
    using TypedAudioItemList<EQScenesInstanceReference>::itemRemoved;

private:
    EQScenesInstanceReference* findReference (const std::function<bool (EQScenesInstanceReference&)>& matches) const;

    EQScenes* const owner;
    OwnedList<EQScenesInstanceReference> secondList;
    AggregatedOwnedListReader bandReader;
    ListReadInterfaceArrayWrapper childReferences { this }, familyReferences { this };
    TextEditorListItemFilter filter;
    std::unique_ptr<PresetListBase> mixPresets;
    juce::SelectedItemSet<EQScenesInstanceReference*> selectionSet, focusSet;
    juce::Array<EQScenes*> childInstances;

    struct PreparedState
    {
        juce::WeakReference<EQScenesInstanceReference> reference;
        std::unique_ptr<juce::XmlElement> state;
    };
    std::vector<PreparedState> prepared;
    VraktHistory* preparedHistory = nullptr;
    bool delivered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQScenesChildren)
};
