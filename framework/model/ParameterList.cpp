/*
 * Keeps an owning array, a parallel array of keys and a map from key to parameter. Adding fills
 * all three and releasing empties them, so an index means the same parameter in both arrays.
 * Reading and writing hand the work to each parameter within one shared element.
 */
#include "framework/model/ParameterList.h"

ParameterList::ParameterList() = default;

ParameterList::~ParameterList()
{
    // Parameters outlive a list that released them; none may call back into it afterwards.
    stopListening();

    // Deletes from the last to the first, so a parameter goes after those added later.
    for (int i = parameters.size(); --i >= 0;)
        parameters.remove (i, true);
}

void ParameterList::addParameter (Parameter* parameter, const juce::String& key)
{
    if (parameter == nullptr)
        return;

    const auto k = key.isNotEmpty() ? key : parameter->getDisplayName();
    parameters.add (parameter);
    keys.add (k);
    // A repeated key replaces only the map entry; the earlier parameter keeps its index and is
    // still saved.
    parametersByKey.set (k, parameter);
    parameter->addChangeListener (this);
    sendChangeMessage();
}

juce::Array<Parameter*> ParameterList::getParameters() const
{
    juce::Array<Parameter*> copy;
    copy.addArray (parameters.begin(), parameters.size());
    return copy;
}

void ParameterList::stopListening()
{
    for (auto* p : parameters)
        p->removeChangeListener (this);
}

void ParameterList::releaseAll()
{
    stopListening();
    // Passing false leaves the objects alive. Listening has to stop first, while the array still
    // knows them.
    parameters.clear (false);
    keys.clear();
    parametersByKey.clear();
}

void ParameterList::writeToXml (juce::XmlElement& parent, int flags) const
{
    auto* element = new juce::XmlElement ("parameters");
    element->setAttribute ("name", getName());

    for (int i = parameters.size(); --i >= 0;)
        parameters.getUnchecked (i)->writeToXml (*element, flags, {});

    // The parent takes ownership of the element.
    parent.addChildElement (element);
}

void ParameterList::readFromXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager)
{
    const juce::XmlElement* source = &parent;

    for (auto* child = parent.getChildByName ("parameters"); child != nullptr; child = child->getNextElementWithTagName ("parameters"))
    {
        // The first hit ends the search, so an unnamed element ahead of one with this list's name
        // wins.
        if (! child->hasAttribute ("name") || child->getStringAttribute ("name") == getName())
        {
            source = child;
            break;
        }
    }

    for (int i = parameters.size(); --i >= 0;)
        parameters.getUnchecked (i)->readFromXml (*source, flags, undoManager, {});
}
