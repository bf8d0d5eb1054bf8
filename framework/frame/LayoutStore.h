#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The modal state of an editor kept on the model side, so that it outlives the editor: the one
    component shown modally, who asked for it, over which slot and with which insets. */
class LayoutStore
{
public:
    LayoutStore() = default;
    ~LayoutStore();

    juce::Component* getModalComponent() const noexcept { return modalComponent.get(); }

    /** Stores the new component first and then deletes the old one, so that the old one's
        listeners no longer see it as the modal one while it goes. */
    void setModalComponent (juce::Component* component);

    /** Forgets the modal component without deleting it: somebody else deleted it. */
    void modalComponentDeleted();

    /** Lets an editor's backdrop learn of the modal component's deletion; registering twice has
        no effect. */
    void attachBackdrop (juce::ComponentListener& backdrop);
    void detachBackdrop (juce::ComponentListener& backdrop);

    void* getModalOwner() const noexcept { return modalOwner; }
    void setModalOwner (void* owner) noexcept { modalOwner = owner; }

    const juce::String& getModalSlotName() const noexcept { return modalSlotName; }
    void setModalSlotName (const juce::String& name) { modalSlotName = name; }

    juce::BorderSize<int> getModalInsets() const noexcept { return modalInsets; }
    void setModalInsets (juce::BorderSize<int> insets) noexcept { modalInsets = insets; }

private:
    void* modalOwner = nullptr; // only compared, never dereferenced
    juce::String modalSlotName;
    juce::BorderSize<int> modalInsets;
    std::unique_ptr<juce::Component> modalComponent;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LayoutStore)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayoutStore)
};
