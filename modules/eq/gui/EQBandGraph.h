#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScene;
class EQScenes;

/** A scene's summed response as lines: one for the bands on all channels, one per channel that adds
    that channel's bands to it, and dashed lines where dynamic bands take part. The lines are taken
    when the models change and drawn into the graph's one buffered layer; a change repaints only the
    columns where a line moved. */
class EQBandGraph final : public juce::ChangeListener,
                          public juce::Component
{
public:
    EQBandGraph (EQScene* scene, EQScenes* instance);
    ~EQBandGraph() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** What a scene's drawn response follows: its channel switches, bypass, owner, control changes
        and bands, and the focus set of the instance it is drawn in. */
    static juce::Array<juce::ChangeBroadcaster*> responseSources (EQScene* scene, EQScenes* instance);

private:
    /** One drawn line: its channel, pass and colour, and its row per column. */
    struct Line
    {
        int channel = 0;
        bool dynamicPass = false;
        juce::Colour colour;
        std::vector<float> rows;
    };

    /** Takes every line anew; answers where the drawing changed, in strips that follow the lines. */
    juce::RectangleList<int> updateLines();
    void takeChannelCurve (std::vector<Line>& into, std::vector<float>& sum, int channel, bool dynamicPass);
    void drawLine (juce::Graphics& g, const Line& line) const;
    juce::Array<juce::ChangeBroadcaster*> sources() const;

    /** Strokes reach this far beside their points. */
    static constexpr int strokeReach = 3;
    /** Columns per strip of a changed area. */
    static constexpr int stripWidth = 16;

    juce::WeakReference<EQScene> scene;
    juce::WeakReference<EQScenes> instance;
    std::vector<Line> lines;
    bool linesTaken = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandGraph)
};
