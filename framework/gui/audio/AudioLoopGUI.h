#pragma once

#include "framework/audiodata/AudioDataOverviewImage.h"
#include "framework/model/ClassMessageBroadcaster.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Zoomed;

/** The wave of a sample slot ("WaveView"): one band per channel of the peak overview, drawn only for
    the part of the view that its parents leave visible, veiled right of the loading progress. */
class AudioLoopGUI : public juce::Component,
                     public ClassMessageListener,
                     public juce::ChangeListener,
                     public juce::Timer,
                     public juce::ComponentListener
{
public:
    explicit AudioLoopGUI (AudioDataOverviewImage* overview = nullptr);
    ~AudioLoopGUI() override;

    /** Shows another overview, or none. */
    void setOverview (AudioDataOverviewImage* newOverview);
    AudioDataOverviewImage* getOverview() const { return overview.get(); }

    /** The file the slot names but could not load; shown in words while there is no overview. */
    void setMissingFile (const juce::File& file);
    const juce::File& getMissingFile() const noexcept { return missingFile; }

    /** The component's bounds cut by those of all its parents, in its own coordinates. */
    juce::Rectangle<int> getVisibleArea() const;

    /** Whether the peaks are all there and the part is read completely. */
    bool isFinished() const;

    void paint (juce::Graphics& g) override;
    void parentHierarchyChanged() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleClassMessage (ClassMessageBroadcaster*, int) override {}
    void timerCallback() override;

    /** The zoomed content moved or was resized: a zoom or a scroll. */
    void componentMovedOrResized (juce::Component&, bool, bool) override { repaint(); }

    /** The text shown without an overview, from the translation table. */
    static juce::String getEmptyText();

    /** The empty text, or what is missing when the slot names a file it could not load. */
    juce::String getTextWithoutOverview() const;

    static constexpr int verticalInset = 10;
    static constexpr int loadingInterval = 30;
    static constexpr int peaksInterval = 125;

private:
    void listenToZoomedContent();

    juce::WeakReference<AudioDataOverviewImage> overview;
    juce::Component::SafePointer<juce::Component> zoomedContent;
    juce::Image image;

    juce::File missingFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioLoopGUI)
};
