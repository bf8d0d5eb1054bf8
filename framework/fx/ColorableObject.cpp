/*
 * Hands a colour on from object to object, since a follower that is itself colourable sets its own
 * colour when told.
 */
#include "framework/fx/ColorableObject.h"

SimpleColorableObject::~SimpleColorableObject()
{
    masterReference.clear();
}

void SimpleColorableObject::setColour (juce::Colour newColour)
{
    // Ends the round when two objects follow each other: the colour comes back equal to the one
    // just stored.
    if (newColour.getARGB() == colour.getARGB())
        return;

    colour = newColour;
    sendChangeMessage();

    // By index: a listener may stop following while it is told.
    for (int i = colourListeners.size(); --i >= 0;)
        if (auto* listener = colourListeners[i])
            listener->colourChanged (newColour);
}

void SimpleColorableObject::addColourListener (ColorListener* listener)
{
    if (listener != nullptr)
        colourListeners.addIfNotAlreadyThere (listener);
}

void SimpleColorableObject::removeColourListener (ColorListener* listener)
{
    colourListeners.removeAllInstancesOf (listener);
}
