#pragma once

#include "framework/gui/audio/AudioPartGUI.h"
#include "framework/gui/audio/LoopGUI.h"
#include "framework/gui/layout/Zoomed.h"

/** The zoomable wave of a sample slot with a loop's handles and regions over it. Zoomed out it
    spans its view; zoomed in fully, one sample spans five pixels. */
class DrommelLoopGUI : public juce::Component,
                       public juce::ChangeListener,
                       private juce::Timer
{
public:
    DrommelLoopGUI (AudioPart* part, Loop* loop);
    ~DrommelLoopGUI() override;

    /** The slot's audio changed: the wave shows its overview and the zoom limit follows its length. */
    virtual void audioChanged();

    /** max (1, samples / view width × 5): 1 without audio or without a view width. */
    float getMaxXZoomForView() const;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { audioChanged(); }
    void mouseMove (const juce::MouseEvent&) override { setMouseCursor (juce::MouseCursor::NormalCursor); }
    void mouseExit (const juce::MouseEvent&) override { setMouseCursor (juce::MouseCursor::NormalCursor); }

    Zoomed& getZoomed() noexcept { return zoomed; }

    /** Whether the sample's peaks are still coming in, and with them new pictures for the strip. */
    bool isRenewingStrip() const { return isTimerRunning(); }
    LoopGUI& getLoopView() noexcept { return loopView; }
    AudioPartGUI& getPartView() noexcept { return partView; }

    static constexpr float pixelsPerSampleAtMaximum = 5.0f;
    static constexpr int peaksInterval = 250;

private:
    /** The peaks arrive after the sample, unannounced: the navigator's strip is renewed until all are in. */
    void timerCallback() override;

    /** The zoom of the wave, which pictures the whole sample for the navigator strip. */
    class WaveZoomed final : public Zoomed
    {
    public:
        explicit WaveZoomed (DrommelLoopGUI& wave)
            : Zoomed (&wave, true)
            , owner (wave)
        {
        }

        juce::Image* createOverviewImage (int width, int height) override;

    private:
        DrommelLoopGUI& owner;
    };

    AudioPartGUI partView;
    LoopGUI loopView;
    juce::WeakReference<AudioPart> part;
    juce::WeakReference<Loop> loop;
    WaveZoomed zoomed { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrommelLoopGUI)
};
