#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScenes;
class IconButton;
class ListCompViewPort;
class PresetListGUI;
class SearchBox;
class ToolbarSlider;

/** The EQ window's list of the related EQ instances: "clear mix", a name search, the reference group
    and the mix presets on the top line, the rows of the references below. */
class ReferencesPane final : public juce::Component, public juce::Button::Listener
{
public:
    explicit ReferencesPane (EQScenes* instance);
    ~ReferencesPane() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    SearchBox& getSearchBox() noexcept { return *searchBox; }
    IconButton& getClearButton() noexcept { return *clearButton; }
    ListCompViewPort& getListView() noexcept { return *listView; }

private:
    std::unique_ptr<SearchBox> searchBox;
    std::unique_ptr<IconButton> clearButton;
    std::unique_ptr<ToolbarSlider> groupSlider;
    std::unique_ptr<ListCompViewPort> listView;
    std::unique_ptr<PresetListGUI> mixPresets;
    juce::WeakReference<EQScenes> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReferencesPane)
};
