#pragma once

#include "framework/gui/layout/UIController.h"
#include "framework/gui/widgets/IconButton.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "modules/tagging/gui/FileList.h"

class Ostrima;

/** The middle of the browser: the preview strip's toggle, the current result's rating, "add files",
    the auto-listen switch and the result list. */
class ResultArea final : public juce::Component,
                         public juce::Button::Listener
{
public:
    explicit ResultArea (Ostrima* model);
    ~ResultArea() override;

    FileList& getList() noexcept { return list; }
    UIControllButton& getPreviewToggle() noexcept { return previewToggle; }
    ToolbarSlider& getRating() noexcept { return rating; }
    IconButton& getAddButton() noexcept { return addButton; }
    ToolbarSlider& getListenSwitch() noexcept { return listenSwitch; }

    /** Chooses files to catalogue, linked to the grid's selected tags. */
    void buttonClicked (juce::Button* button) override;

    /** A rating gesture ends: the counts that depend on ratings follow. */
    void mouseUp (const juce::MouseEvent& e) override;

    void resized() override;

private:
    juce::WeakReference<Ostrima> model;
    IconButton addButton { "add", "add" };
    ToolbarSlider listenSwitch, rating;
    FileList list;
    UIControllButton previewToggle { "OstrimaPreview", true, "eye" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultArea)
};
