#pragma once

#include "framework/model/ModulationConnection.h"
#include "framework/model/TypedAudioItemList.h"

/** The context of modulation links: the list of a context's connections, which links targets to
    sources, resolves stored links once their sources exist and builds the modulation menus.
    Concrete contexts decide which pairs they accept and how links are made from elements. */
class ModulationList : public TypedAudioItemList<ModulationConnection>,
                       public ModulationContext
{
    VRAKT_XMLABLE (ModulationList)

    ModulationList() = default;
    ~ModulationList() override = default;

    /** The last link from source to target with that index (any index for -1), or null. */
    ModulationLink* findConnection (ModulationSource* source, ModulationTarget& target, int index) override;

    /** A new link appended to this list, undoably with a history; null when the same link exists,
        the source makes none (the open transaction is then rolled back) or the pair is refused. */
    ModulationLink* connectSource (ModulationSource* source, ModulationTarget& target, int index, VraktHistory* history) override;

    /** Each child of the stored copy, the last first, is linked to a source created from its "source"
        child or found by its "sourceid"; what stays unresolved leaves the target pending. */
    void resolveModulations (ModulationTarget& target, juce::XmlElement& storedCopy, int flags, VraktHistory* history) override;

    void resolvePending (int flags, VraktHistory* history) override;

    /** "modulation" with a submenu per provider that has sources, then "create new source" with an
        entry per factory. */
    void addModulationMenu (ModulationTarget& target, juce::PopupMenu& menu, int index) override;

    /** Toggles the link to a provider's source, or links a new source from a factory, under the
        component's lock and in a transaction of its history. */
    void handleModulationMenuResult (ModulationTarget& target, int result, juce::Component* component, int index) override;

    /** Each target waits at most once. */
    void addPendingTarget (ModulationTarget* target);
    int getNumPendingTargets() const { return pendingTargets.size(); }

private:
    void linkFromElement (ModulationSource* source, ModulationTarget& target, const juce::XmlElement& state, int flags, VraktHistory* history);
    void linkSourceFromMenu (ModulationSource* source, ModulationTarget& target, int index, VraktHistory* history);

    juce::Array<juce::WeakReference<ModulationTarget>> pendingTargets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationList)
};
