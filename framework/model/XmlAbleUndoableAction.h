#pragma once

#include "framework/model/XmlAble.h"

#include <juce_data_structures/juce_data_structures.h>

/** An undoable change of a persistent object's attributes, between the state it had when the action
    was made and a given new state. */
class XmlAbleUndoableAction final : public juce::UndoableAction
{
public:
    /** Records the object's current attributes; the object itself is left as it is. */
    XmlAbleUndoableAction (XmlAble* object, const juce::XmlElement* newState, int flags);
    ~XmlAbleUndoableAction() override;

    /** Both answer false, changing nothing, once the object is gone. */
    bool perform() override { return readInto (*after); }
    bool undo() override { return readInto (*before); }

private:
    bool readInto (const juce::XmlElement& state);

    juce::WeakReference<XmlAble> object;
    std::unique_ptr<juce::XmlElement> before;
    std::unique_ptr<juce::XmlElement> after;
    int flags;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlAbleUndoableAction)
};
