#include "framework/gui/widgets/NamableObjectLabel.h"

NamableObjectLabel::NamableObjectLabel (NamableObject* o, juce::ChangeBroadcaster* s)
    : juce::Label ("name", o != nullptr ? o->getName() : juce::String())
    , source (s != nullptr ? s : static_cast<juce::ChangeBroadcaster*> (o))
    , object (o)
    , listeningObject (o)
    , sourceIsObject (source == static_cast<juce::ChangeBroadcaster*> (o))
{
    if (source != nullptr)
        source->addChangeListener (this);

    if (o != nullptr)
        addListener (o);

    changeListenerCallback (ownBroadcaster());
}

NamableObjectLabel::~NamableObjectLabel()
{
    // The object may be gone already; then so is the broadcaster it was.
    if (source != nullptr && (! sourceIsObject || object != nullptr))
        source->removeChangeListener (this);

    removeListener (listeningObject);
}

juce::ChangeBroadcaster* NamableObjectLabel::ownBroadcaster() const
{
    return object != nullptr ? static_cast<juce::ChangeBroadcaster*> (object.get()) : nullptr;
}

void NamableObjectLabel::changeListenerCallback (juce::ChangeBroadcaster* broadcaster)
{
    // A separate source stands for the object, so its messages count as the object's own.
    if (object == nullptr || broadcaster == nullptr || (broadcaster != ownBroadcaster() && broadcaster != source))
        return;

    const bool editable = ! object->isNameReadOnly();
    setEditable (false, editable, false);

    const auto name = object->getName();

    if (getText() != name)
        setText (name, juce::dontSendNotification);
}

void NamableObjectLabel::visibilityChanged()
{
    juce::Label::visibilityChanged();

    if (isVisible() && object != nullptr && object->isRenamePending())
    {
        object->setRenamePending (false);
        grabKeyboardFocus();
        showEditor();
    }
}

void NamableObjectLabel::textWasChanged()
{
    // The label listener list holds the object by plain pointer: drop it once the object is gone,
    // before the label calls its listeners.
    if (object == nullptr)
        removeListener (listeningObject);
}
