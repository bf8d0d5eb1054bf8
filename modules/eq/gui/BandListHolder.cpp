/*
 * Keeps one child view in step with the focused EQ. Both holders listen to the reference list and
 * its selection, and each message ends in rebuild, which deletes the old view and asks the factory
 * it was given for a new one. The two classes differ in that factory alone.
 */
#include "modules/eq/gui/BandListHolder.h"

#include "framework/gui/lists/AudioItemEditor.h"
#include "framework/gui/lists/ListCompViewPort.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

BandListHolder::BandListHolder (EQScenes* eq)
    : instance (eq)
{
    if (auto* children = eq != nullptr ? eq->getChildren() : nullptr)
    {
        children->getSelection().addChangeListener (this);
        children->addChangeListener (this);
    }

    BandListHolder::changeListenerCallback (nullptr);
}

BandListHolder::~BandListHolder()
{
    // The views go first: they listen to the reader that the reference list owns.
    content.reset();

    if (auto* children = instance != nullptr ? instance->getChildren() : nullptr)
    {
        children->getSelection().removeChangeListener (this);
        children->removeChangeListener (this);
    }
}

void BandListHolder::rebuild (const std::function<std::unique_ptr<juce::Component>()>& make)
{
    // Dropped before the focus is looked up, so without an EQ or a focused instance the holder
    // stays empty.
    content.reset();
    auto* children = instance != nullptr ? instance->getChildren() : nullptr;

    if (children != nullptr && children->getFocusedInstance() != nullptr)
    {
        content = make();

        if (content != nullptr)
            addAndMakeVisible (*content);
    }

    resized();
}

void BandListHolder::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The lambda follows instance unchecked, because rebuild calls it only after it has found the
    // children.
    rebuild ([this]
             { return std::make_unique<ListCompViewPort> (&instance->getChildren()->getBandReader(), 1); });
}

void BandListHolder::resized()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());
}

//==============================================================================
EditorHolder::EditorHolder (EQScenes* eq)
    : BandListHolder (eq)
{
    // The base constructor has already built a band list; this call swaps it for the editor.
    EditorHolder::changeListenerCallback (nullptr);
}

void EditorHolder::changeListenerCallback (juce::ChangeBroadcaster*)
{
    rebuild ([this]
             { return std::make_unique<AudioItemListEditorComp> (&instance->getChildren()->getBandReader(), false, false); });
}
