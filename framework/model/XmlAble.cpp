/*
 * Copies attributes between persistent objects by way of a temporary XML element, and builds the
 * typed element that each class's own element starts from.
 */
#include "framework/model/XmlAble.h"

XmlAble::XmlAble (const juce::String& name)
    : ownXmlName (name)
{
}

XmlAble::~XmlAble()
{
    // Holders of weak references (undo actions) must see null before anything else goes.
    masterReference.clear();
}

void XmlAble::readAttributes (const juce::XmlElement&, int, VraktHistory*) {}
void XmlAble::writeAttributes (juce::XmlElement&, int) const {}

void XmlAble::copyAttributesFrom (const XmlAble& source, VraktHistory* history, int flags)
{
    // The tag is arbitrary: the element is handed over directly and never searched for.
    juce::XmlElement temp ("a");
    source.writeAttributes (temp, flags);
    // Bypasses readOwnElement, so the load state is not set to these flags.
    readAttributes (temp, flags, history);
}

std::unique_ptr<juce::XmlElement> XmlAble::createTypedElement (const juce::String& tagName, const juce::String& typeName)
{
    auto element = std::make_unique<juce::XmlElement> (tagName);
    // Set at creation, so it precedes the "id" that writeOwnElement adds.
    element->setAttribute ("type", typeName);
    return element;
}
