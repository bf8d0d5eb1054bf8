#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Formatted text laid out once for a width, sized to what the layout takes: the hover help's body. */
class RichTextComp : public juce::Component
{
public:
    RichTextComp (const juce::AttributedString& text, int width);
    ~RichTextComp() override = default;

    void paint (juce::Graphics& g) override;

    const juce::TextLayout& getLayout() const noexcept { return layout; }

private:
    juce::TextLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RichTextComp)
};
