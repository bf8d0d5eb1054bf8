#pragma once

#include "framework/frame/LayoutStore.h"

/** The editor side of a layout store: named slots of an owner component, over which the store's one
    modal component is shown on a dimmed backdrop, without a window of its own. */
class LayoutSlotProvider : public juce::ComponentListener
{
public:
    /** The dark panel over the owner or one slot that holds the modal component and takes every
        click meant for what lies behind it. */
    class ModalBackdrop : public juce::Component,
                          public juce::ChangeListener,
                          public juce::ComponentListener
    {
    public:
        explicit ModalBackdrop (LayoutSlotProvider& provider);
        ~ModalBackdrop() override;

        void paint (juce::Graphics& g) override;

        /** Insets from the store when any is set, else the child's own size centred, else filling. */
        void resized() override;

        /** Ends a fade-out: at alpha 0 the backdrop goes invisible and stops listening. */
        void changeListenerCallback (juce::ChangeBroadcaster*) override;

        /** The modal component deleted by somebody else than the store. */
        void componentBeingDeleted (juce::Component& component) override;

    private:
        friend class LayoutSlotProvider;

        void fadeTo (float alpha);

        juce::WeakReference<LayoutSlotProvider> provider;
        bool fadingOut = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalBackdrop)
    };

    /** The backdrop is added to the owner, invisible, as its last child. */
    LayoutSlotProvider (LayoutStore* store, juce::Component* owner);
    ~LayoutSlotProvider() override;

    /** The first provider among c and its parents; null when none is. */
    static LayoutSlotProvider* findFor (juce::Component* c);

    juce::Component* getOwnerComponent() const noexcept { return owner; }
    LayoutStore* getStore() const { return store.get(); }
    ModalBackdrop& getBackdrop() noexcept { return backdrop; }

    /** Names a direct child of the owner as a slot; a name added again gets the new component. */
    void addSlot (juce::Component* slotComponent, const juce::String& name);

    /** Shows the store's modal component again, in this provider's backdrop. */
    void restoreFromStore();

    /** Shows the content (taking it) over the area, or the owner's whole area when the area is empty.
        Asking again with the owner of what is shown, or with no content, hides instead; content
        given with a hide is neither shown nor taken. */
    void showModal (juce::Component* content, void* modalOwner, juce::Rectangle<int> area, juce::BorderSize<int> insets);

    /** showModal over the slot's bounds; nothing (and the content not taken) for an unknown slot. */
    void showModalInSlot (juce::Component* content, void* modalOwner, const juce::String& slotName, juce::BorderSize<int> insets);

    /** Deletes the modal component and fades the backdrop out. */
    void hideModal();

    void* getModalOwner() const;

    void showInBackdrop (juce::Component* content, juce::Rectangle<int> area);

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override {}

private:
    juce::Component* owner;
    juce::HashMap<juce::String, juce::WeakReference<juce::Component>> slots;
    juce::WeakReference<LayoutStore> store;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LayoutSlotProvider)

    ModalBackdrop backdrop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayoutSlotProvider)
};
