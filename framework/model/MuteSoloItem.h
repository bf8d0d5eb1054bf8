#pragma once

#include "framework/model/XmlAble.h"

#include <juce_data_structures/juce_data_structures.h>

class MuteSoloSet;

/** The mute and solo state of one member of a MuteSoloSet, and whether the set lets it be heard. */
class MuteSoloItem : public virtual XmlAble,
                     public virtual juce::ChangeBroadcaster
{
    VRAKT_XMLABLE (MuteSoloItem)

    explicit MuteSoloItem (MuteSoloSet* set = nullptr);
    ~MuteSoloItem() override;

    /** Whether the item takes part in processing at all. */
    virtual bool isActive() const { return true; }

    /** Runs on every member after each recompute of its set. */
    virtual void audibilityChanged() {}

    bool isMuted() const { return muted; }
    bool isSoloed() const { return soloed; }

    /** Written only by the message thread; processing code may read it. */
    bool isAudible() const { return audible.load(); }

    /** An unchanged value does nothing. With notify false the set's members and listeners hear of the
        new audibility asynchronously; the audible flags themselves change at once either way. */
    void setMuted (bool on, bool notify = true);

    /** Turning solo on in an exclusive-solo set first takes the solo away from every other member. */
    void setSoloed (bool on, bool notify = true);

    /** Leaves the current set (which recomputes) and joins the given one at the end of its members. */
    void setMuteSoloSet (MuteSoloSet* newSet);
    MuteSoloSet* getMuteSoloSet() const { return set.get(); }

    /** "muted" and "soloed" as 0 or 1. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;

    /** Solo first, then mute; absent attributes mean false. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

private:
    friend class MuteSoloSet;

    void updateSet (bool notify);

    bool muted = false;
    bool soloed = false;
    std::atomic<bool> audible { true };
    juce::WeakReference<MuteSoloSet> set;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MuteSoloItem)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MuteSoloItem)
};

/** The members that mute and solo decide between: with any member soloed exactly the soloed ones are
    audible, otherwise exactly the unmuted ones. */
class MuteSoloSet : private juce::AsyncUpdater
{
public:
    /** Told after every recompute, with the audible members. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void audibleItemsChanged (const juce::Array<MuteSoloItem*>& audibleItems) = 0;
    };

    MuteSoloSet() = default;
    ~MuteSoloSet() override;

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeAllInstancesOf (listener); }

    /** Recomputes the audible flags at once. Members and listeners are told at once with notify, else
        from the message loop. */
    void recompute (bool notify = true);

    /** The full recompute, telling members and listeners. */
    void handleAsyncUpdate() override { recompute (true); }

    /** With exclusive solo, soloing a member takes the solo away from the others. */
    void setExclusiveSolo (bool shouldBeExclusive) { exclusiveSolo = shouldBeExclusive; }
    bool isExclusiveSolo() const { return exclusiveSolo; }

    /** The members in the order they joined. */
    const juce::Array<MuteSoloItem*>& getItems() const { return items; }

    /** The soloed members found by the last recompute, last member first. */
    const juce::Array<MuteSoloItem*>& getSoloedItems() const { return soloedItems; }

private:
    friend class MuteSoloItem;

    void notifyAudibility();

    juce::Array<MuteSoloItem*> soloedItems;
    juce::Array<MuteSoloItem*> audibleItems;
    juce::Array<Listener*> listeners;
    juce::Array<MuteSoloItem*> items;
    bool exclusiveSolo = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MuteSoloSet)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MuteSoloSet)
};

/** An undoable change of an item's muted flag; solo changes are never recorded. */
class UndoAbleMutoSoloChange final : public juce::UndoableAction
{
public:
    /** Toggles the item's muted flag. */
    explicit UndoAbleMutoSoloChange (MuteSoloItem* item);
    UndoAbleMutoSoloChange (MuteSoloItem* item, bool newMuted);

    bool perform() override { return apply (newMuted); }
    bool undo() override { return apply (oldMuted); }
    int getSizeInUnits() override { return 10; }

private:
    bool apply (bool value);

    juce::WeakReference<MuteSoloItem> item;
    bool oldMuted, newMuted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoAbleMutoSoloChange)
};
