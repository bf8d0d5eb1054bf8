#pragma once

#include "framework/model/HelpRenderer.h"
#include "modules/analyser/FreqPane.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The grid behind analyser and EQ curves: a vertical line with a turned "hz" label per grid
    frequency of its pane, and six level lines with "db" labels, dim at the grid contrast. Buffered
    as an image: it repaints when the pane changes, the contrast changes or it is resized. */
class GritComp : public juce::Component, public juce::ChangeListener, public HelpCompSource
{
public:
    /** The hover help: the frequency under the mouse. */
    class InfoBar;

    explicit GritComp (FreqPane* pane);
    ~GritComp() override;

    void setContrast (double newContrast);
    double getContrast() const noexcept { return contrast; }

    FreqPane* getPane() const { return pane.get(); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { repaint(); }
    void paint (juce::Graphics& g) override;

    /** With labels on top, the grid paints its lines only and its owner paints the labels over the
        curves above it through paintLabels, each on a backing of its own. */
    void setLabelsDrawnOnTop (bool onTop);
    void paintLabels (juce::Graphics& g);

    /** A new InfoBar for this grid. */
    std::unique_ptr<juce::Component> createHelpComponent() override;

    /** The text of a frequency: 12000 reads "12000hz". */
    static juce::String frequencyText (double hz);

private:
    void paintGrid (juce::Graphics& g, bool lines, bool labels);

    juce::WeakReference<FreqPane> pane;
    double contrast = (double) 0.2f;
    bool labelsOnTop = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GritComp)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GritComp)
};

/** Shows the frequency of the grid column under the mouse, whichever of the grid's children it is over. */
class GritComp::InfoBar : public juce::Label
{
public:
    explicit InfoBar (GritComp* grid);
    ~InfoBar() override;

    void mouseMove (const juce::MouseEvent& e) override;

private:
    juce::Component::SafePointer<GritComp> grid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoBar)
};
