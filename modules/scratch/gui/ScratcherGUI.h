#pragma once

#include "framework/gui/audio/DrommelLoopGUI.h"
#include "framework/gui/dnd/AudioDragAndDropTarget.h"
#include "framework/gui/layout/ZoomerViewPort.h"
#include "modules/scratch/Scratcher.h"
#include "modules/scratch/gui/LearnableControllerUI.h"

/** The scratch engine's panel ("scratcher"): the zoomable wave of the sample with the needle marker
    and the playback region over it, and one row of the engine's settings and MIDI assignments below.
    The zoom is kept in the panel's UI state. */
class ScratcherGUI : public juce::Component,
                     public juce::ChangeListener,
                     public AudioDragAndDropTarget::Listener
{
public:
    explicit ScratcherGUI (Scratcher* engine);

    /** Writes the zoom back into the panel's UI state, once it was read from there. */
    ~ScratcherGUI() override;

    void resized() override;

    /** Reads the zoom from the panel's UI state the first time one is found above it. */
    void parentHierarchyChanged() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** Files dropped on the sample slot, which loads the sample itself. */
    void dropReceived (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;

    DrommelLoopGUI& getWaveView() noexcept { return waveView; }
    ZoomerViewPort& getViewPort() noexcept { return viewPort; }
    juce::ResizableBorderComponent& getResizeBorder() noexcept { return resizeBorder; }
    bool isZoomRestored() const noexcept { return zoomRestored; }

    /** The bottom row from left to right: "time", the needle row, the gate row, "gateTime",
        "invertGate", the crossfader row, the trigger row, "attackTime", "veloToAttack", the tune. */
    juce::Array<juce::Component*> getBottomRow() const;

    LearnableControllerUI& getNeedleRow() noexcept { return needleRow; }
    LearnableControllerUI& getCrossfaderRow() noexcept { return crossfaderRow; }
    LearnableControllerUI& getGateRow() noexcept { return gateRow; }
    LearnableControllerUI& getTriggerRow() noexcept { return triggerRow; }

private:
    static std::unique_ptr<juce::Component> createSlider (Parameter& parameter);

    juce::WeakReference<Scratcher> engine;
    std::unique_ptr<juce::Component> tuneSlider, invertGateSlider, attackTimeSlider, veloToAttackSlider, gateTimeSlider, timeSlider;
    DrommelLoopGUI waveView;
    ZoomerViewPort viewPort;
    juce::ResizableBorderComponent resizeBorder { this, nullptr };
    LearnableControllerUI needleRow, crossfaderRow, gateRow, triggerRow;
    bool zoomRestored = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScratcherGUI)
};
