#pragma once

#include "modules/analyser/AnalyserReferences.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The column of an analyser's reference rows: the master row first, one icon high, then one row
    of two icons' height per other entry; the column is as high as its rows. */
class AnalyzerReferencesGUI : public juce::Component, public juce::ChangeListener
{
public:
    explicit AnalyzerReferencesGUI (AnalyserReferences* references);
    ~AnalyzerReferencesGUI() override;

    /** Rebuilds every row from the list. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** The rows stacked from the top, full width, each its own height. */
    void resized() override;

    int getNumRows() const { return rows.size(); }
    juce::Component* getRow (int index) const { return rows[index]; }

private:
    juce::WeakReference<AnalyserReferences> references;
    juce::OwnedArray<juce::Component> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerReferencesGUI)
};
