/*
 * Turns the reference list into a stack of row components and sizes itself to their summed height.
 * A list change throws the rows away and builds new ones, so a pointer from getRow is good only
 * until the next change. Heights are fixed during the rebuild, and the layout reads them back from
 * the rows.
 */
#include "modules/analyser/gui/AnalyzerReferencesGUI.h"

#include "framework/gui/look/DrommelLook.h"

AnalyzerReferencesGUI::AnalyzerReferencesGUI (AnalyserReferences* r)
    : references (r)
{
    if (r != nullptr)
        r->addChangeListener (this);

    changeListenerCallback (r);
}

AnalyzerReferencesGUI::~AnalyzerReferencesGUI()
{
    if (auto* r = references.get())
        r->removeChangeListener (this);

    rows.clear();
}

void AnalyzerReferencesGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* list = references.get();

    if (list == nullptr)
        return;

    rows.clear();
    const int a = DrommelLook::getInstance()->iconSize;
    int total = 0;

    for (int i = 0; i < list->getNumReferences(); ++i)
    {
        auto* entry = list->getReference (i);
        auto row = entry != nullptr ? entry->createComponent() : nullptr;

        // Without the editor layer an entry has no row.
        if (row == nullptr)
            continue;

        const bool isMaster = entry == list->getMasterReference();
        const int height = isMaster ? a : 2 * a;
        row->setSize (0, height);
        addAndMakeVisible (*row);
        total += height;

        if (isMaster)
            rows.insert (0, row.release());
        else
            rows.add (row.release());
    }

    // setSize calls resized only when the size really changes, so new rows with the old total
    // height are laid out here. With icons of 20, a master and two others give 20 + 40 + 40 = 100.
    if (total == getHeight())
        resized();
    else
        setSize (getWidth(), total);
}

void AnalyzerReferencesGUI::resized()
{
    int y = 0;

    for (auto* row : rows)
    {
        row->setBounds (0, y, getWidth(), row->getHeight());
        y += row->getHeight();
    }
}
