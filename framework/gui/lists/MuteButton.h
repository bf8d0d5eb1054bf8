#pragma once

#include "framework/gui/widgets/IconButton.h"
#include "framework/model/MuteSoloItem.h"

/** The mute switch of one item: "power" (lit while the item is heard) or "mute" (lit while it is
    muted). A click toggles the mute in one undoable step "toggle mute", under the editor's lock. */
class MuteButton : public IconButton,
                   public juce::ChangeListener
{
public:
    /** Without an item the button is inactive. */
    explicit MuteButton (MuteSoloItem* item);
    ~MuteButton() override;

    /** 0 shows "power", 1 "mute"; other values keep the icon. */
    void setIconStyle (int style);
    int getIconStyle() const noexcept { return iconStyle; }

    MuteSoloItem* getItem() const { return item.get(); }

    void mouseUp (const juce::MouseEvent& e) override;

    /** Accent over an item both soloed and muted. */
    void paintOverChildren (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    int iconStyle = 0;
    juce::WeakReference<MuteSoloItem> item;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MuteButton)
};

/** The solo switch of one item, lit while it is soloed. Solo changes are not recorded for undo. */
class SoloButton : public IconButton,
                   public juce::ChangeListener
{
public:
    /** Without an item the button is inactive. */
    explicit SoloButton (MuteSoloItem* item);
    ~SoloButton() override;

    MuteSoloItem* getItem() const { return item.get(); }

    void mouseUp (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::WeakReference<MuteSoloItem> item;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoloButton)
};
