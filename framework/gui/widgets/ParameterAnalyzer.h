#pragma once

#include "framework/gui/widgets/IconButton.h"
#include "framework/model/Parameter.h"

class ParameterSlider;

/** The help row of a parameter that the help bar shows while its slider is hovered: the icon, the
    help title, the description (its help entry, else its own short text) and a value slider on the
    right. */
class ParameterAnalyzer : public juce::Component
{
public:
    /** A null parameter builds nothing but the empty labels. */
    explicit ParameterAnalyzer (Parameter* parameter);
    ~ParameterAnalyzer() override;

    /** The value slider, null when the parameter was gone at construction. */
    ParameterSlider* getEditor() const noexcept { return editor.get(); }

    IconButton& getIconButton() noexcept { return iconButton; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getDescriptionLabel() noexcept { return descriptionLabel; }
    const juce::String& getDescription() const noexcept { return description; }

    void resized() override;

private:
    IconButton iconButton { "star", {} };
    juce::Label titleLabel, descriptionLabel;
    juce::WeakReference<Parameter> parameter;
    std::unique_ptr<ParameterSlider> editor;
    juce::String description, shortDescription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterAnalyzer)
};
