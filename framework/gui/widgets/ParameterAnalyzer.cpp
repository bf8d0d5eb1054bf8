#include "framework/gui/widgets/ParameterAnalyzer.h"

#include "framework/gui/help/DocTool.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ParameterSlider.h"

ParameterAnalyzer::ParameterAnalyzer (Parameter* p)
    : parameter (p)
{
    iconButton.setInterceptsMouseClicks (false, false);
    titleLabel.setJustificationType (juce::Justification::centred);
    descriptionLabel.setJustificationType (juce::Justification::centred);

    if (p == nullptr)
        return;

    editor = std::make_unique<ParameterSlider> (0, p, juce::String(), true);
    editor->setPopupEnabled (false);

    const auto icon = p->getIconName();
    iconButton.setIcon (icon.isNotEmpty() ? icon : juce::String ("star"));

    auto* docs = DocTool::getInstance();
    const auto key = p->getHelpKey();
    titleLabel.setText (docs->getHelpTitle (key), juce::dontSendNotification);
    description = docs->getHelpTextForKey (key).trim();
    shortDescription = p->getExtraText();

    if (description.isEmpty())
        std::swap (description, shortDescription);

    addAndMakeVisible (iconButton);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (*editor);
    addAndMakeVisible (descriptionLabel);
}

ParameterAnalyzer::~ParameterAnalyzer() = default;

void ParameterAnalyzer::resized()
{
    if (editor == nullptr)
        return;

    const auto& look = *DrommelLook::getInstance();
    const int H = getHeight();
    const int u = look.unitWidth;
    const int s = look.iconSize;

    iconButton.setBounds (0, 0, H, H);
    editor->setBounds (getWidth() - 3 * u, 0, 3 * u, H);

    if (H <= 2 * s)
    {
        // A long title takes what it needs of the row, up to half of what the value leaves.
        const auto& font = getLookAndFeel().getLabelFont (titleLabel);
        const auto wanted = (int) std::ceil (font.getStringWidthFloat (titleLabel.getText())) + titleLabel.getBorderSize().getLeftAndRight();
        titleLabel.setBounds (H, 0, juce::jlimit (3 * u, juce::jmax (3 * u, (editor->getX() - H) / 2), wanted), H);
        descriptionLabel.setBounds (titleLabel.getRight(), 0, juce::jmax (0, editor->getX() - titleLabel.getRight()), H);
    }
    else
    {
        // A tall row: the title over the description, one icon size high.
        titleLabel.setBounds (H, 0, juce::jmax (0, editor->getX() - H), s);
        descriptionLabel.setBounds (H, titleLabel.getBottom(), juce::jmax (0, getWidth() - H), H - titleLabel.getBottom());
    }

    // The help entry, which names the gesture, where it fits; else the parameter's own short text.
    const auto fits = [&] (const juce::String& text)
    { return look.getFontForHeight (0.0f).getStringWidthFloat (text) <= (float) descriptionLabel.getWidth(); };
    const auto shown = fits (description) ? description : shortDescription.isNotEmpty() && fits (shortDescription) ? shortDescription
                                                                                                                   : juce::String ("...");
    descriptionLabel.setText (description.isEmpty() ? juce::String() : shown, juce::dontSendNotification);
}
