/*
 * Shows a layout store's modal component on a backdrop inside the owner component. showModal
 * decides between showing and hiding, records the component, its owner and insets in the store,
 * and showInBackdrop then puts the component on the backdrop and fades it in. hideModal fades the
 * backdrop out, and the animator's change message makes it invisible at the end. Since the state
 * lives in the store, another provider can pick it up with restoreFromStore, and moves of the
 * owner or a slot reposition the backdrop.
 */
#include "framework/gui/layout/LayoutSlotProvider.h"

#include "framework/gui/look/DrommelLook.h"

namespace
{
juce::ComponentAnimator& animator()
{
    return juce::Desktop::getInstance().getAnimator();
}
} // namespace

//==============================================================================
LayoutSlotProvider::ModalBackdrop::ModalBackdrop (LayoutSlotProvider& p)
    : provider (&p)
{
    setInterceptsMouseClicks (true, true);
    setAlpha (0.0f);
}

LayoutSlotProvider::ModalBackdrop::~ModalBackdrop()
{
    animator().removeChangeListener (this);
    animator().cancelAnimation (this, false);

    // The store keeps its modal component for the next editor.
    for (auto* child : getChildren())
        child->removeComponentListener (this);

    removeAllChildren();
}

void LayoutSlotProvider::ModalBackdrop::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->darkColour);
}

void LayoutSlotProvider::ModalBackdrop::resized()
{
    auto* child = getNumChildComponents() > 0 ? getChildComponent (0) : nullptr;
    auto* p = provider.get();
    auto* s = p != nullptr ? p->getStore() : nullptr;

    if (child == nullptr || s == nullptr)
        return;

    const auto insets = s->getModalInsets();

    // Insets of 10 on each side of a 400 by 300 backdrop give the child 380 by 280 at (10, 10).
    // With no insets, a child that already has a size keeps it.
    if (insets.getTop() + insets.getLeft() + insets.getBottom() + insets.getRight() != 0)
        child->setBounds (insets.subtractedFrom (getLocalBounds()));
    else if (child->getWidth() > 0 && child->getHeight() > 0)
        child->setCentrePosition (getLocalBounds().getCentre());
    else
        child->setBounds (getLocalBounds());
}

void LayoutSlotProvider::ModalBackdrop::fadeTo (float alpha)
{
    // With a duration of 0 the alpha is reached at the animator's next step, not inside this call,
    // so the end of a fade-out still arrives as a change message.
    animator().animateComponent (this, getBounds(), alpha, 0, false, 0.0, 0.0);
}

void LayoutSlotProvider::ModalBackdrop::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator serves the whole desktop, so its messages may concern other components; only an
    // alpha of 0 shows that this fade has ended.
    if (getAlpha() != 0.0f)
        return;

    fadingOut = false;
    setVisible (false);
    animator().removeChangeListener (this);
}

void LayoutSlotProvider::ModalBackdrop::componentBeingDeleted (juce::Component& component)
{
    auto* p = provider.get();
    auto* s = p != nullptr ? p->getStore() : nullptr;

    // Deletions of components that are not the store's current modal one need no action.
    if (s == nullptr || &component != s->getModalComponent())
        return;

    s->modalComponentDeleted();
    setVisible (false);
    changeListenerCallback (nullptr);
}

//==============================================================================
LayoutSlotProvider::LayoutSlotProvider (LayoutStore* s, juce::Component* ownerComponent)
    : owner (ownerComponent)
    , store (s)
    , backdrop (*this)
{
    if (owner != nullptr)
    {
        owner->addComponentListener (this);
        owner->addChildComponent (backdrop);
    }
}

LayoutSlotProvider::~LayoutSlotProvider()
{
    // Cleared first, so the backdrop finds no provider while the rest is torn down and its
    // callbacks do nothing.
    masterReference.clear();

    if (auto* s = store.get())
        s->detachBackdrop (backdrop);

    // The owner is held as a plain pointer and must therefore outlive this provider.
    if (owner != nullptr)
        owner->removeComponentListener (this);

    for (juce::HashMap<juce::String, juce::WeakReference<juce::Component>>::Iterator i (slots); i.next();)
        if (auto* slot = i.getValue().get())
            slot->removeComponentListener (this);
}

LayoutSlotProvider* LayoutSlotProvider::findFor (juce::Component* c)
{
    // The cast finds a provider only where the component's class also derives from
    // LayoutSlotProvider.
    for (; c != nullptr; c = c->getParentComponent())
        if (auto* provider = dynamic_cast<LayoutSlotProvider*> (c))
            return provider;

    return nullptr;
}

void LayoutSlotProvider::addSlot (juce::Component* slotComponent, const juce::String& name)
{
    if (slotComponent == nullptr)
        return;

    slotComponent->addComponentListener (this);
    slots.set (name, slotComponent);
    // Run by hand once, so a modal component the store already assigns to this slot name gets the
    // slot's bounds without waiting for a resize.
    componentMovedOrResized (*slotComponent, true, true);
}

void LayoutSlotProvider::restoreFromStore()
{
    if (auto* s = store.get())
        if (auto* modal = s->getModalComponent())
            showInBackdrop (modal, {});
}

void* LayoutSlotProvider::getModalOwner() const
{
    auto* s = store.get();
    return s != nullptr ? s->getModalOwner() : nullptr;
}

void LayoutSlotProvider::showModal (juce::Component* content, void* modalOwner, juce::Rectangle<int> area, juce::BorderSize<int> insets)
{
    auto* s = store.get();

    if (s == nullptr)
        return;

    // Cleared for each request, so a component shown over a free area is not moved along with the
    // slot of an earlier one.
    s->setModalSlotName ({});
    // Worked out before the owner is reset on the next line, as it compares against the owner of
    // what is showing now. A second call with the same owner therefore closes what the first
    // opened.
    const auto hide = content == nullptr || (modalOwner == s->getModalOwner() && s->getModalComponent() != nullptr);
    s->setModalOwner (nullptr);
    s->setModalInsets (insets);

    if (hide)
    {
        hideModal();
        return;
    }

    s->setModalComponent (content);
    s->setModalOwner (modalOwner);
    showInBackdrop (content, area);
}

void LayoutSlotProvider::showModalInSlot (juce::Component* content, void* modalOwner, const juce::String& slotName, juce::BorderSize<int> insets)
{
    auto* slot = slots.contains (slotName) ? slots[slotName].get() : nullptr;
    auto* s = store.get();

    if (slot == nullptr || s == nullptr)
        return;

    showModal (content, modalOwner, slot->getBounds(), insets);
    // Set after showModal, which clears the name.
    s->setModalSlotName (slotName);
}

void LayoutSlotProvider::hideModal()
{
    if (auto* s = store.get())
        s->setModalComponent (nullptr);

    backdrop.fadingOut = true;
    // Registered before the fade starts, so its end is not missed. The flag tells showInBackdrop
    // that a backdrop still visible is on its way out.
    animator().addChangeListener (&backdrop);
    backdrop.fadeTo (0.0f);
}

void LayoutSlotProvider::showInBackdrop (juce::Component* content, juce::Rectangle<int> area)
{
    if (content == nullptr)
        return;

    // Lets the backdrop notice when the component is deleted from outside.
    content->addComponentListener (&backdrop);

    if (area.getWidth() > 0 && area.getHeight() > 0)
        backdrop.setBounds (area);

    backdrop.addAndMakeVisible (content);
    // Called directly, because adding a child, or setting bounds of the same size, does not
    // trigger it.
    backdrop.resized();

    // A show while a fade-out is still under way must not let that fade hide it afterwards.
    if (! backdrop.isVisible() || backdrop.fadingOut)
    {
        backdrop.fadingOut = false;
        animator().removeChangeListener (&backdrop);

        // A hidden backdrop fades in from 0; one caught during its fade-out goes on from the alpha
        // it has reached.
        if (! backdrop.isVisible())
            backdrop.setAlpha (0.0f);

        backdrop.toFront (false);

        // A content that paints itself opaque (a dialog) is meant to hide what lies below it.
        backdrop.fadeTo (content->isOpaque() ? 1.0f : 0.9f);
    }
}

void LayoutSlotProvider::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // Covers the owner first; if the modal component belongs to a slot, the loop below then
    // narrows the backdrop to it.
    if (&component == owner)
        backdrop.setBounds (owner->getLocalBounds());

    auto* s = store.get();

    if (s == nullptr)
        return;

    s->attachBackdrop (backdrop);

    // Slot bounds are relative to the slot's parent. They fit the backdrop unconverted only
    // because slots and backdrop are both direct children of the owner.
    for (juce::HashMap<juce::String, juce::WeakReference<juce::Component>>::Iterator i (slots); i.next();)
        if (i.getKey() == s->getModalSlotName())
            if (auto* slot = i.getValue().get())
                backdrop.setBounds (slot->getBounds());
}
