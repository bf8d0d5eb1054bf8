#pragma once

#include "modules/eq/FennoxIO.h"
#include "modules/eq/gui/FennoxUI.h"

/** The editor of an EQ's pair of views: the "post" view's editor with the "pre" view's reference
    rows in a column on the left and its curves over the same grid. */
class FennoxIOUI : public FennoxUI
{
public:
    explicit FennoxIOUI (FennoxIO* views);
    ~FennoxIOUI() override;

    void resized() override;

    AnalyzerReferencesGUI& getPreReferenceRows() noexcept { return preReferenceRows; }
    AnalyzerReferencesGraph& getPreGraph() noexcept { return preGraph; }

private:
    juce::WeakReference<FennoxIO> views;
    AnalyzerReferencesGUI preReferenceRows;
    AnalyzerReferencesGraph preGraph;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FennoxIOUI)
};
