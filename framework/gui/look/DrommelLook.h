#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The one look-and-feel of every editor: flat rounded boxes in a dark grey palette with one blue
    accent, shaded by a gradient bevel. Editor code paints with its palette and drawing operations
    rather than through the framework's colour ids. */
class DrommelLook : public juce::LookAndFeel_V3,
                    public juce::DeletedAtShutdown
{
public:
    DrommelLook();
    ~DrommelLook() override;

    // getInstance: the process-wide instance, made on first use and again after shutdown deleted it.
    JUCE_DECLARE_SINGLETON (DrommelLook, false)

    const int iconSize = 24;
    const int unitWidth = 30;
    const int margin = 6;
    const juce::Path arrowPath = createArrowPath();

    const juce::Colour baseColour { 82, 81, 80 };
    const juce::Colour darkColour = baseColour.withMultipliedBrightness (0.5f);
    const juce::Colour veilColour = darkColour.withAlpha (0.75f);
    const juce::Colour highlightColour = juce::Colours::grey.withMultipliedBrightness (1.5f);
    const juce::Colour blackColour = juce::Colours::black;
    const juce::Colour lightColour = baseColour.withMultipliedBrightness (2.0f);
    const juce::Colour accentColour { 108, 150, 196 };
    const juce::Colour accentDownColour = accentColour.withAlpha (0.2f);
    const juce::Colour textColour = juce::Colours::white;
    const juce::Colour dimTextColour = textColour.withMultipliedBrightness (0.75f);

    //==============================================================================
    // Shared drawing. A colour of transparentWhite stands for baseColour, a negative corner for 5.

    void fillRoundedRect (juce::Graphics& g, juce::Colour colour, float x, float y, float w, float h, float cornerSize) const;
    void fillBaseRoundedRect (juce::Graphics& g, float x, float y, float w, float h, float cornerSize) const;

    /** Outline and translucent shading only, over a body filled before: raised for a positive depth,
        sunken with |depth| as shading depth otherwise. */
    void drawBevelledRect (juce::Graphics& g, juce::Colour colour, float x, float y, float w, float h, float depth, float cornerSize) const;

    /** Text (white unless a colour is given) inside the area inset by 2; a box taller than wide gets one line turned by a quarter.
        A minimum scale of exactly 1 keeps the current font, a font height >= 0 fixes it. */
    void drawTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification, float minimumHorizontalScale = 0.0f, float fontHeight = -1.0f, std::optional<juce::Colour> colour = std::nullopt) const;

    juce::Font getFontForHeight (float height) const;
    float getCornerRadius (float = 0.0f) const { return 5.0f; }

    //==============================================================================
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection, bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return iconSize; }
    int getScrollbarButtonSize (juce::ScrollBar&) override { return iconSize; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isMouseOverButton, bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOverButton, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOverButton, bool isButtonDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled, bool isMouseOverButton, bool isButtonDown) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool isMouseOverButton, bool isButtonDown) override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override { return juce::Font (12.0f); }
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&, juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;

    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver, bool isMouseDragging) override;

    int getTabButtonSpaceAroundImage() override { return 0; }
    int getTabButtonOverlap (int) override { return 0; }
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName, int columnId, int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;

    void drawPropertyPanelSectionHeader (juce::Graphics&, const juce::String& name, bool isOpen, int width, int height) override;
    void drawPropertyComponentBackground (juce::Graphics&, int, int, juce::PropertyComponent&) override {}
    void drawPropertyComponentLabel (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent&) override;

private:
    static juce::Path createArrowPath();
    void drawBevel (juce::Graphics& g, juce::Rectangle<float> area, float depth) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrommelLook)
};
