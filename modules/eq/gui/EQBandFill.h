#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScene;
class EQSceneBand;
class EQScenes;

/** One band's own response as a faint area between the 0 dB line and its curve, hatched by channel;
    a dynamic band shows what its dynamics give now, filled, and its full response as an outline.
    Not buffered itself: it draws into the graph's one buffered layer, and a change repaints only
    the area its band covered before and covers now. */
class EQBandFill final : public juce::ChangeListener,
                         public juce::Component,
                         private juce::Timer
{
public:
    EQBandFill (EQSceneBand* band, EQScenes* instance);
    ~EQBandFill() override;

    EQSceneBand* getBand() const;
    /** Whether the fill repaints at the analyser's rate, as a dynamic band's does. */
    bool isRefreshing() const { return isTimerRunning(); }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The area the drawing covers, from the responses of the last change. */
    juce::Rectangle<int> getDrawnArea() const noexcept { return drawnArea; }

private:
    /** What the drawing takes from the band besides its responses. */
    struct Style
    {
        float opacity = 0.0f;
        int channel = 0;
        juce::Colour colour;
        bool highlighted = false;

        bool operator!= (const Style& other) const noexcept
        {
            return opacity != other.opacity || channel != other.channel || colour != other.colour || highlighted != other.highlighted;
        }
    };

    Style currentStyle() const;
    static float opacityOf (EQSceneBand& b);

    /** Repaints the dynamic response where it moved by a visible amount. */
    void timerCallback() override;
    /** Takes the band's responses per pixel column; answers whether any moved. */
    bool updateResponses();
    juce::Rectangle<int> findDrawnArea() const;
    void drawResponse (juce::Graphics& g, EQSceneBand& b, const std::vector<float>& rows, bool filled);
    juce::Array<juce::ChangeBroadcaster*> sources() const;

    juce::WeakReference<EQSceneBand> band;
    juce::WeakReference<EQScene> scene;
    juce::WeakReference<EQScenes> instance;
    // The vertical position of the static and the dynamic response per column, in pixels.
    std::vector<float> staticRows, dynamicRows;
    bool shown = false, dynamicShown = false;
    juce::Rectangle<int> drawnArea;
    Style drawnStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandFill)
};
