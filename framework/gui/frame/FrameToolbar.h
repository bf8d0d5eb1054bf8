#pragma once

#include "framework/frame/VraktFrame.h"
#include "framework/gui/frame/MiniHistoryGUI.h"
#include "framework/gui/frame/PresetListGUI.h"
#include "framework/gui/widgets/IconButton.h"
#include "framework/gui/widgets/ToolbarSlider.h"

/** The bar across the top of the frame's editor: the "power" slider, the gear that opens the global
    settings page over the product's editor, the product's preset bar, the undo/redo widget and the
    "showHelp" slider. One row, or two when the editor is narrow and there is a preset bar. Made
    without a frame it holds only the gear, which then does nothing. */
class FrameToolbar : public juce::Component,
                     public juce::Button::Listener,
                     public juce::ChangeListener
{
public:
    explicit FrameToolbar (VraktFrame* frame);
    ~FrameToolbar() override;

    /** The square controls that must fit in one row; below twice that many icons it wraps. */
    virtual int getMinimumSlots() const { return 8; }

    /** 2 when there is a preset bar and the width (the parent's for 0, the display's without a
        parent) is below getMinimumSlots icons twice over; 1 otherwise. */
    int getNumRows (int width) const;

    /** Rows × 1.2 icons, truncated: 28 for one row, 57 for two. */
    virtual int getPreferredHeight (int width) const;

    VraktFrame* getFrame() const noexcept { return frame; }
    IconButton& getSettingsButton() noexcept { return settingsButton; }
    MiniHistoryGUI* getHistoryWidget() const noexcept { return historyWidget.get(); }
    PresetListGUI* getPresetBar() const noexcept { return presetBar.get(); }

    /** Replaces the preset bar (deleting the old one); null leaves the toolbar without one. */
    void setPresetBar (std::unique_ptr<PresetListGUI> newBar);
    ToolbarSlider* getPowerSlider() const noexcept { return powerSlider.get(); }
    ToolbarSlider* getHelpSlider() const noexcept { return helpSlider.get(); }

    /** Replaces the power slider (deleting the old one); null leaves its place empty. */
    void setPowerSlider (std::unique_ptr<ToolbarSlider> newSlider);

    /** The settings page last shown, while the layout store still keeps it. */
    juce::PropertyPanel* getSettingsPanel() const { return dynamic_cast<juce::PropertyPanel*> (settingsPanel.get()); }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

protected:
    /** Whether the width lays the toolbar out in two rows (the width 0 counting as its parent's). */
    bool isTwoRows (int width) const { return getNumRows (width) == 2; }

    std::unique_ptr<MiniHistoryGUI> historyWidget;
    std::unique_ptr<PresetListGUI> presetBar;
    std::unique_ptr<ToolbarSlider> powerSlider;
    std::unique_ptr<ToolbarSlider> helpSlider;

private:
    void toggleSettingsPage();

    VraktFrame* frame;
    juce::WeakReference<juce::Component> settingsPanel;
    IconButton settingsButton { "gear", {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameToolbar)
};
