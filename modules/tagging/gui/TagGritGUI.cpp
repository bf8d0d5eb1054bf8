/*
 * Shows the tag grid as equally wide columns side by side, which are thrown away and made again
 * whenever the grid reports a change. The constructor runs the same callback once to build the
 * first set.
 */
#include "modules/tagging/gui/TagGritGUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "modules/tagging/TagGrit.h"

TagGritGUI::TagGritGUI (TagGrit* g)
    : grid (g)
{
    setWantsKeyboardFocus (false);

    if (g != nullptr)
        g->addChangeListener (this);

    changeListenerCallback (g);
}

TagGritGUI::~TagGritGUI()
{
    if (auto* g = grid.get())
        g->removeChangeListener (this);

    columns.clear();
}

void TagGritGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* g = grid.get();

    if (g == nullptr)
        return;

    columns.clear();

    for (auto* list : g->getColumns())
        addAndMakeVisible (columns.add (new TagListGUI (list)));

    setSize (getWidth(), DrommelLook::getInstance()->iconSize * g->getRowCount());
    // setSize calls resized only when the size really changes, yet the new columns need their
    // bounds in any case.
    resized();
}

void TagGritGUI::resized()
{
    if (grid == nullptr || columns.isEmpty())
        return;

    // Whole-number division: 100 pixels for 3 columns gives 33 each and leaves one pixel free at
    // the right.
    const int width = getWidth() / columns.size();

    for (int i = 0; i < columns.size(); ++i)
        columns.getUnchecked (i)->setBounds (i * width, 0, width, getHeight());
}

void TagGritGUI::paintOverChildren (juce::Graphics& g)
{
    const auto& look = *DrommelLook::getInstance();
    look.drawBevelledRect (g, look.baseColour, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 10.0f, 5.0f);
}
