#pragma once

#include "framework/audiodata/AudioFilePlayer.h"
#include "framework/gui/look/BevelOverlayComp.h"
#include "framework/gui/widgets/IconButton.h"
#include "framework/gui/widgets/ToolbarSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The preview player's panel: a play button, the volume and tune sliders in one row and the wave of the
    selected file with the play position, from which the file can be dragged. It also serves as a file
    chooser's preview, playing whatever is selected there.

    The player must outlive its panel. */
class AudioFilePlayerGUI : public juce::FilePreviewComponent,
                           public juce::Button::Listener,
                           public juce::Timer
{
public:
    explicit AudioFilePlayerGUI (AudioFilePlayer& player);
    ~AudioFilePlayerGUI() override;

    /** The peaks of the player's file, drawn into an image kept between paints, and the play position. */
    class Overview : public juce::ChangeListener,
                     public juce::Timer,
                     public juce::Component
    {
    public:
        explicit Overview (AudioFilePlayer& player);
        ~Overview() override;

        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void timerCallback() override;
        void resized() override;
        void paint (juce::Graphics& g) override;

    private:
        void followSelectedFile();
        void rebuildImage();

        AudioFilePlayer& player;
        juce::CriticalSection imageLock;
        juce::Image image;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overview)
    };

    void selectedFileChanged (const juce::File& newSelectedFile) override;
    void buttonClicked (juce::Button*) override {}
    void timerCallback() override;
    void resized() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    AudioFilePlayer& getPlayer() noexcept { return player; }

private:
    bool isFromPlayButton (const juce::MouseEvent& e) const;
    bool isFromWaveView (const juce::MouseEvent& e) const;

    AudioFilePlayer& player;
    Overview overview { player };
    IconButton playButton { "play", "Play" };
    std::unique_ptr<ToolbarSlider> volumeSlider, tuneSlider;
    BevelOverlayComp overlay;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFilePlayerGUI)
};
