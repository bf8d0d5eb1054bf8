#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

/** Told the new colour of an object it follows. */
class ColorListener
{
public:
    virtual ~ColorListener() { masterReference.clear(); }

    virtual void colourChanged (juce::Colour newColour) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ColorListener)
};

/** An object that has a colour of its own. */
class ColoredObject
{
public:
    virtual ~ColoredObject() { masterReference.clear(); }

    virtual juce::Colour getColour() const = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ColoredObject)
};

/** An object whose colour can be set; as a listener of another one it follows that one's colour. */
class ColorableObject : public ColorListener, public virtual juce::ChangeBroadcaster, public virtual ColoredObject
{
public:
    ~ColorableObject() override = default;

    virtual void setColour (juce::Colour newColour) = 0;

    void colourChanged (juce::Colour newColour) override { setColour (newColour); }
};

/** A colourable object that stores its colour and tells its colour listeners of every change. */
class SimpleColorableObject : public ColorableObject, public virtual juce::ChangeBroadcaster
{
public:
    SimpleColorableObject() = default;
    ~SimpleColorableObject() override;

    /** A different colour is stored, broadcast, then told to the listeners, the last added first;
        an equal one changes nothing. */
    void setColour (juce::Colour newColour) override;
    juce::Colour getColour() const override { return colour; }

    /** A listener is entered once, however often it is added. */
    void addColourListener (ColorListener* listener);
    void removeColourListener (ColorListener* listener);

private:
    juce::Colour colour;
    juce::Array<ColorListener*> colourListeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SimpleColorableObject)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleColorableObject)
};
