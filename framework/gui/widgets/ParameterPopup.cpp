#include "framework/gui/widgets/ParameterPopup.h"

#include "framework/gui/layout/CompPopup.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ParameterSlider.h"

namespace
{
constexpr float nameWrapWidth = 250.0f;
constexpr int widthMargin = 10;
} // namespace

ParameterPopup::ParameterPopup (Parameter* p, ParameterSlider* targetSlider)
    : slider (std::make_unique<ParameterSlider> (0, p, juce::String(), true))
    , target (targetSlider)
    , parameter (p)
{
    nameLabel.setJustificationType (juce::Justification::centred);
    slider->setIconName ({});
    expandButton.setEnabled (false);

    addAndMakeVisible (*slider);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (expandButton);
    nameLabel.addMouseListener (this, false);
    expandButton.addListener (this);
    updateSize();
}

ParameterPopup::~ParameterPopup()
{
    nameLabel.removeMouseListener (this);
    expandButton.removeListener (this);
}

void ParameterPopup::showFor (Parameter* p, ParameterSlider* targetSlider, bool editText)
{
    auto* shared = CompPopup::getInstance();

    if (shared == nullptr)
        return;

    auto* popup = dynamic_cast<ParameterPopup*> (shared->getContent());

    if (popup != nullptr && popup->slider->getParameter() == p)
    {
        popup->target = targetSlider;
        CompPopup::showFor (nullptr, targetSlider);
    }
    else
    {
        popup = new ParameterPopup (p, targetSlider);
        CompPopup::showFor (popup, targetSlider);
    }

    if (editText)
    {
        popup->slider->showEditor();
        shared->stopTimer();
    }
}

void ParameterPopup::updateSize()
{
    // A gone parameter keeps the last texts.
    if (auto* p = parameter.get())
    {
        nameLabel.setText (p->getDisplayName(), juce::dontSendNotification);
        valueText = p->getText();
    }

    const juce::Font font;
    juce::AttributedString name (nameLabel.getText());
    name.setFont (font);
    juce::TextLayout layout;
    layout.createLayout (name, nameWrapWidth);

    const auto w1 = layout.getWidth();
    const auto w2 = font.getStringWidthFloat (valueText);
    setSize (juce::roundToInt (juce::jmax (w1, w2)) + widthMargin, 2 * DrommelLook::getInstance()->iconSize);
}

void ParameterPopup::resized()
{
    const int s = DrommelLook::getInstance()->iconSize;
    const int b = expandButton.isEnabled() ? s : 0;

    // A disabled button lies just outside the popup.
    nameLabel.setBounds (0, 0, getWidth() - b, s);
    expandButton.setBounds (nameLabel.getWidth(), nameLabel.getY(), s, s);
    slider->setBounds (0, s, getWidth(), s);
}

void ParameterPopup::buttonClicked (juce::Button*)
{
    updateSize();
}

void ParameterPopup::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &nameLabel)
        if (auto* window = getParentComponent())
            dragger.startDraggingComponent (window, e.getEventRelativeTo (window));
}

void ParameterPopup::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == &nameLabel)
        if (auto* window = getParentComponent())
            dragger.dragComponent (window, e.getEventRelativeTo (window), nullptr);
}

juce::CriticalSection& ParameterPopup::getLock()
{
    return LockSource::findLock (target.getComponent());
}

VraktHistory* ParameterPopup::getHistory()
{
    return HistorySource::findHistory (target.getComponent());
}
