#pragma once

#include "framework/fx/MultiFXChainElement.h"
#include "framework/gui/frame/PresetListGUI.h"
#include "framework/gui/widgets/IconButton.h"
#include "framework/model/LockSource.h"

/** The full editor of an effect-chain element: the "gear" button and the element's preset bar along
    the top, the parameter editor below, and over the editor, while the element shows its properties,
    its property panel on a dimmed backdrop. Every full editor of one element shows or hides the panel
    together, as the flag is the element's. */
class MultiFXEditorII : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeListener
{
public:
    /** The dark veil behind the property panel. */
    class BackDrop final : public juce::Component
    {
    public:
        BackDrop() = default;
        void paint (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackDrop)
    };

    /** A null editor is replaced by a MultiFXEditor on the element. */
    MultiFXEditorII (MultiFXChainElement* element, std::unique_ptr<juce::Component> editor);
    ~MultiFXEditorII() override;

    /** The element's properties. Its rows hold a lock of the panel, not the one the audio thread
        renders under: an oversampler row's change designs filters, and the sampler swaps them in under
        its own lock. */
    class PropertyRows final : public juce::PropertyPanel,
                               public LockSource
    {
    public:
        PropertyRows() = default;
        juce::CriticalSection& getLock() override { return lock; }

    private:
        juce::CriticalSection lock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyRows)
    };

    IconButton& getGearButton() noexcept { return *gearButton; }
    PresetListGUI& getPresetBar() noexcept { return *presetBar; }
    juce::Component& getEditor() noexcept { return *editor; }
    BackDrop& getBackDrop() noexcept { return *backdrop; }
    juce::PropertyPanel& getPropertyPanel() noexcept { return *propertyPanel; }

    /** The gear toggles the element's properties flag. */
    void buttonClicked (juce::Button* button) override;

    /** The gear and the panel follow the flag; a shown panel is refilled by the element. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void resized() override;

private:
    juce::WeakReference<MultiFXChainElement> element;
    std::unique_ptr<PresetListGUI> presetBar;
    std::unique_ptr<juce::Component> editor;
    std::unique_ptr<BackDrop> backdrop;
    std::unique_ptr<IconButton> gearButton;
    std::unique_ptr<PropertyRows> propertyPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFXEditorII)
};
