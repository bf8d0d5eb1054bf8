#pragma once

#include "framework/gui/widgets/ImageComp.h"
#include "framework/gui/widgets/NamableObjectLabel.h"
#include "modules/analyser/gui/AnalyserSetupGUI.h"
#include "modules/analyser/gui/AnalyzerReferencesGUI.h"
#include "modules/analyser/gui/AnalyzerReferencesGraph.h"
#include "modules/analyser/gui/GritComp.h"
#include "modules/eq/Fennox.h"

/** The editor of one analyser view: the instance name and the settings panel in a row on top, the
    view's reference rows in a column on the right, and under the row the grid with the background
    image and the reference curves. */
class FennoxUI : public juce::Component, public juce::ChangeListener
{
public:
    explicit FennoxUI (Fennox* view);
    ~FennoxUI() override;

    /** The references changed: their column may have grown, so the layout follows. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override { resized(); }
    void resized() override;
    /** The look's dark ground under the rows and beside the grid. */
    void paint (juce::Graphics& g) override;

    GritComp& getGrid() noexcept { return grid; }
    AnalyserSetupGUI& getSetupPanel() noexcept { return setupPanel; }
    AnalyzerReferencesGUI& getReferenceRows() noexcept { return referenceRows; }
    AnalyzerReferencesGraph& getGraph() noexcept { return graph; }
    ImageComp& getImage() noexcept { return image; }
    NamableObjectLabel& getNameLabel() noexcept { return nameLabel; }

protected:
    /** The column width: four icons. */
    static int columnWidth();

    juce::WeakReference<Fennox> view;
    ImageComp image;
    GritComp grid;
    AnalyserSetupGUI setupPanel;
    AnalyzerReferencesGUI referenceRows;
    AnalyzerReferencesGraph graph;
    NamableObjectLabel nameLabel;
    juce::ResizableBorderComponent border { this, nullptr };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FennoxUI)
};
