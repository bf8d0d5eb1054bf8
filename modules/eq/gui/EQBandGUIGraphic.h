#pragma once

#include "framework/fx/ColorableObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EQBandGraphDotPane;
class EQScene;
class EQSceneBand;
class EQScenes;
class ListItem;
class ListReadInterface;
class VraktHistory;

/** A band's dot on the response graph: dragged for frequency and gain, wheeled for Q, pressed to
    select and to hear the band alone, clicked with the middle button for mute or solo, double
    clicked to remove, and the band menu on a right click. Edits of a selected band apply to every
    selected band. */
class EQBandGUIGraphic final : public juce::Component,
                               public juce::ChangeListener,
                               public ColorListener,
                               public juce::SettableTooltipClient
{
public:
    EQBandGUIGraphic (EQSceneBand* band, EQBandGraphDotPane* pane, EQScenes* instance);
    ~EQBandGUIGraphic() override;

    EQSceneBand* getBand() const;
    void updatePosition();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void parentSizeChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void colourChanged (juce::Colour newColour) override;

private:
    juce::Array<juce::ChangeBroadcaster*> sources() const;
    juce::SelectedItemSet<ListItem*>* getSelection() const;
    bool isSelected() const;
    /** The pane's other handles whose bands are selected, from the last to the first. */
    juce::Array<juce::Component::SafePointer<EQBandGUIGraphic>> selectedOthers() const;
    juce::Path makeShape (juce::Rectangle<float> area) const;
    static bool hasMoved (const juce::MouseEvent& e);
    void setMonitoring (bool on, const juce::MouseEvent* e);
    void endMonitoring();
    void showBandMenu();

    juce::WeakReference<EQSceneBand> band;
    juce::WeakReference<EQScene> scene;
    juce::WeakReference<EQScenes> instance;
    juce::Component::SafePointer<EQBandGraphDotPane> pane;

    juce::Point<int> pressCentre;
    int pressType = 0;
    double pressSceneGain = 0.0, pressQ = 0.0, pressGainValue = 0.0, pressFrequency = 0.0;
    bool pressed = false, movedAway = false;
    juce::Array<juce::WeakReference<EQSceneBand>> coDraggedBands;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandGUIGraphic)
};
