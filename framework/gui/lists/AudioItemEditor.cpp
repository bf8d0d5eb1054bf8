/*
 * Swaps the editor component of one item in and out of a viewport and keeps the sizes of the two
 * in step. update asks the subclass for an item, lets that item make its editor, then either sizes
 * the frame to the editor (fitToContent) or the editor to the frame (resized). Size changes of the
 * editor come back through componentMovedOrResized. The list subclass runs update once in its
 * constructor and again on each change message of the list's selection.
 */
#include "framework/gui/lists/AudioItemEditor.h"

#include "framework/gui/lists/AudioItemCompLight.h"
#include "framework/gui/look/DrommelLook.h"

AudioItemEditor::AudioItemEditor (ListReadInterface* listToFollow, bool widthFollows, bool heightFollows)
    : heightFollowsContent (heightFollows)
    , widthFollowsContent (widthFollows)
    , list (listToFollow)
{
    setScrollBarsShown (false, false, false, false);
    setInterceptsMouseClicks (false, true);
    setRepaintsOnMouseActivity (true);
}

AudioItemEditor::~AudioItemEditor()
{
    // The viewport does not own what it shows: it lets go before the content is deleted.
    setViewedComponent (nullptr, false);
    content.reset();
}

void AudioItemEditor::update()
{
    auto* item = getItemToShow();

    if (item == nullptr)
    {
        // The hidden editor is kept: the next item gets it in createSelectionEditor and may reuse
        // it. Clearing shownItem makes even the same item pass the test below, which shows the
        // editor again.
        shownItem = nullptr;

        if (content != nullptr)
            content->setVisible (false);

        repaint();
        return;
    }

    if (item != shownItem.get() || content == nullptr)
    {
        shownItem = item;
        auto made = item->createSelectionEditor (content.get());

        // An item may hand back the component it shows now: it stays, owned once.
        if (made.get() == content.get())
            made.release();
        else
        {
            // The viewport must let go first, since the assignment below deletes the old editor.
            setViewedComponent (nullptr, false);
            content = std::move (made);
        }

        if (auto* row = dynamic_cast<AudioItemCompLight*> (content.get()))
            row->setSelectionSource (list.get());

        if (content != nullptr)
        {
            setViewedComponent (content.get(), false);
            content->setVisible (true);
        }

        repaint();
    }

    if (content == nullptr)
        return;

    if ((heightFollowsContent && content->getHeight() != getHeight()) || (widthFollowsContent && content->getWidth() != getWidth()))
        fitToContent();
    else
        resized();
}

void AudioItemEditor::resized()
{
    juce::Viewport::resized();

    if (content != nullptr && getWidth() > 0 && getHeight() > 0)
    {
        const int w = getWidth() - (getVerticalScrollBar().isVisible() ? getScrollBarThickness() : 0);
        const int h = getHeight() - (getHorizontalScrollBar().isVisible() ? getScrollBarThickness() : 0);
        content->setBounds (0, 0, w, h);
    }
}

void AudioItemEditor::fitToContent()
{
    if (content == nullptr)
        return;

    const int w = widthFollowsContent ? content->getWidth() : getWidth();
    const int h = heightFollowsContent ? content->getHeight() : getHeight();

    // setSize with an unchanged size calls nothing, so the editor is laid out directly.
    if (w == getWidth() && h == getHeight())
        resized();
    else
        setSize (w, h);
}

void AudioItemEditor::childBoundsChanged (juce::Component* child)
{
    if (child == content.get())
        fitToContent();
}

void AudioItemEditor::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    juce::Viewport::componentMovedOrResized (component, wasMoved, wasResized);

    // The viewed component sits in an inner holder of juce::Viewport, so childBoundsChanged does
    // not come for it by itself; this listener callback passes its resizes on.
    if (wasResized && &component == content.get())
        childBoundsChanged (content.get());
}

//==============================================================================
AudioItemListEditorComp::AudioItemListEditorComp (ListReadInterface* listToFollow, bool widthFollows, bool heightFollows)
    : AudioItemEditor (listToFollow, widthFollows, heightFollows)
{
    if (listToFollow != nullptr)
        listToFollow->getSelection().addChangeListener (this);

    // The base constructor cannot do this: getItemToShow is pure virtual until this class is being
    // built.
    update();
}

AudioItemListEditorComp::~AudioItemListEditorComp()
{
    if (auto* l = list.get())
        l->getSelection().removeChangeListener (this);
}

AudioItem* AudioItemListEditorComp::getItemToShow()
{
    auto* l = list.get();

    if (l == nullptr)
        return nullptr;

    auto& selection = l->getSelection();

    if (selection.getNumSelected() == 0)
        return nullptr;

    // An entry that is no AudioItem gives null, and update treats that like an empty selection.
    return dynamic_cast<AudioItem*> (selection.getSelectedItem (selection.getNumSelected() - 1));
}

void AudioItemListEditorComp::paint (juce::Graphics& g)
{
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 5.0f, 1.0f);
    g.setColour (DrommelLook::getInstance()->textColour);

    auto* l = list.get();

    if ((l != nullptr && l->getSelection().getNumSelected() == 0) || shownItem.get() == nullptr)
        g.drawFittedText ("nothing selected", getLocalBounds(), juce::Justification::centred, 2);
}
