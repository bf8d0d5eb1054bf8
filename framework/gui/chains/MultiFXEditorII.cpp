/*
 * Stacks an element's preset bar, parameter editor and property panel, and keeps the panel in step
 * with a flag held by the element. A click on the gear only flips that flag;
 * changeListenerCallback() reads it back and shows or hides the backdrop and panel.
 */
#include "framework/gui/chains/MultiFXEditorII.h"

#include "framework/gui/chains/MultiFXEditor.h"
#include "framework/gui/look/DrommelLook.h"

void MultiFXEditorII::BackDrop::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->darkColour);
}

MultiFXEditorII::MultiFXEditorII (MultiFXChainElement* elementToShow, std::unique_ptr<juce::Component> parameterEditor)
    : element (elementToShow)
{
    presetBar = std::make_unique<PresetListGUI> (elementToShow != nullptr ? elementToShow->getPresetList() : nullptr, nullptr);
    addAndMakeVisible (*presetBar);

    // Takes ownership of the editor passed in.
    editor = parameterEditor != nullptr ? std::move (parameterEditor) : std::make_unique<MultiFXEditor> (elementToShow);
    addAndMakeVisible (*editor);

    gearButton = std::make_unique<IconButton> ("gear", juce::String());
    addAndMakeVisible (*gearButton);
    gearButton->addListener (this);

    backdrop = std::make_unique<BackDrop>();
    backdrop->setAlpha (0.8f);
    // Children added later are drawn on top, so the veil must come after the editor and before the
    // panel. Both start hidden until the flag is read.
    addChildComponent (*backdrop);

    propertyPanel = std::make_unique<PropertyRows>();
    addChildComponent (*propertyPanel);

    if (elementToShow != nullptr)
        elementToShow->addChangeListener (this);

    changeListenerCallback (elementToShow);
}

MultiFXEditorII::~MultiFXEditorII()
{
    // Unregistered first, so no change message can reach a half-destroyed editor.
    if (auto* e = element.get())
        e->removeChangeListener (this);

    gearButton->removeListener (this);
    propertyPanel.reset();
    gearButton.reset();
    backdrop.reset();
    editor.reset();
    presetBar.reset();
}

void MultiFXEditorII::buttonClicked (juce::Button* button)
{
    if (button != gearButton.get())
        return;

    if (auto* e = element.get())
        e->toggleShowProperties();
}

void MultiFXEditorII::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* e = element.get();
    gearButton->setToggled (e != nullptr && e->isShowingProperties());

    const bool showing = gearButton->getToggleState();
    backdrop->setVisible (showing);
    propertyPanel->setVisible (showing);

    if (showing)
    {
        // Emptied before each refill, or the rows would pile up with every message. Using e
        // without a check relies on the gear being toggled on only when there is an element.
        propertyPanel->clear();
        e->addToPropertyPanel (*propertyPanel);
        propertyPanel->toFront (false);
    }
}

void MultiFXEditorII::resized()
{
    const int w = getWidth(), h = getHeight();
    const int s = DrommelLook::getInstance()->iconSize;

    gearButton->setBounds (0, 0, s, s);
    presetBar->setBounds (s, 0, w - s, s);
    editor->setBounds (0, s, w, h - s);
    backdrop->setBounds (editor->getBounds());
    // The panel covers the editor's area alone, so the gear stays free to close it again.
    propertyPanel->setBounds (editor->getBounds());
}
