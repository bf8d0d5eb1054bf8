/*
 * Lets the user hear a file, see its wave and drag it out. Mouse events of the play button and the
 * wave are both sent to the panel, which sorts them by their source and starts or stops the shared
 * player. Nothing is fed back directly: the button's light polls the player on the panel's timer,
 * while the wave follows the player's change messages and a timer of its own. The wave is drawn
 * into an image first, so a paint only copies it and adds the position line.
 */
#include "framework/gui/audio/AudioFilePlayerGUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"

namespace
{
// The button follows the player, and the position line moves, at this pace.
constexpr int refreshMs = 100;

// Counts children as part of the owner, since the listeners are registered for nested components
// and the event may name a child.
bool isWithin (const juce::Component* c, const juce::Component& owner)
{
    return c != nullptr && (c == &owner || owner.isParentOf (c));
}
} // namespace

//==============================================================================
AudioFilePlayerGUI::Overview::Overview (AudioFilePlayer& p)
    : player (p)
{
    setComponentID ("WaveView");
    player.addChangeListener (this);

    // A panel opened on a file chosen before shows it without waiting for the next choice.
    followSelectedFile();
}

AudioFilePlayerGUI::Overview::~Overview()
{
    player.removeChangeListener (this);
}

// Runs at construction and on each change of the player. It gives the peaks their source before
// asking whether they are complete, so the answer concerns the current file.
void AudioFilePlayerGUI::Overview::followSelectedFile()
{
    auto& peaks = player.getOverview();
    peaks.setSource (player.getFile(), nullptr);

    if (peaks.isComplete())
    {
        rebuildImage();
        repaint();
    }

    // Polled: the peaks are made on a thread of their own, and the position moves while playing.
    startTimer (refreshMs);
}

void AudioFilePlayerGUI::Overview::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &player)
        followSelectedFile();
}

void AudioFilePlayerGUI::Overview::timerCallback()
{
    // The timer stops only when both reasons for polling are gone. The redraw below still runs on
    // that last tick, so the finished peaks appear and the position line disappears.
    // followSelectedFile starts the timer again.
    if (player.getOverview().isComplete() && ! player.isPlaying())
        stopTimer();

    rebuildImage();
    repaint();
}

void AudioFilePlayerGUI::Overview::resized()
{
    if (getWidth() > 0 && getHeight() > 0)
        rebuildImage();
}

void AudioFilePlayerGUI::Overview::rebuildImage()
{
    auto& peaks = player.getOverview();
    const auto channels = peaks.getNumChannels();
    const auto w = getWidth(), h = getHeight();

    // With nothing to draw the former image stays; this test also keeps the division by channels
    // below from dividing by zero.
    if (channels <= 0 || w <= 0 || h <= 0)
        return;

    const juce::ScopedLock sl (imageLock);
    image = juce::Image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    // Whole pixels: a height of 101 with two channels gives bands of 50 at 0 and 50, and the last
    // row stays empty.
    const auto band = h / channels;

    for (int c = 0; c < channels; ++c)
        peaks.draw (g, 0, c * band, w, band, 0.0, 1.0, 0.0, c);
}

void AudioFilePlayerGUI::Overview::paint (juce::Graphics& g)
{
    // Cached by the player for the selected file, so a paint opens no reader.
    const auto length = player.getLengthInSamples();
    const juce::ScopedLock sl (imageLock);

    if (length <= 0 || ! image.isValid())
        return;

    auto* look = DrommelLook::getInstance();
    const auto w = (float) getWidth(), h = (float) getHeight();
    look->fillBaseRoundedRect (g, 0.0f, 0.0f, w, h, 5.0f);
    look->drawBevelledRect (g, look->baseColour, 0.0f, 0.0f, w, h, -10.0f, 5.0f);
    g.drawImage (image, getLocalBounds().toFloat());

    if (player.isPlaying())
    {
        const auto position = (double) player.getPosition();
        g.setColour (look->textColour);
        // At sample 22050 of 44100 in a view 300 wide, the line stands at x = 150. The length was
        // tested above, so this never divides by zero.
        g.drawVerticalLine ((int) (w * position / (double) length), 0.0f, h);
    }
}

//==============================================================================
AudioFilePlayerGUI::AudioFilePlayerGUI (AudioFilePlayer& p)
    : player (p)
{
    playButton.setComponentID ("Play");
    playButton.addListener (this);

    volumeSlider = std::make_unique<ToolbarSlider> (1, &player.getVolume(), juce::String(), false);
    tuneSlider = std::make_unique<ToolbarSlider> (2, &player.getTune(), juce::String(), false);
    volumeSlider->setComponentID ("Volume");
    tuneSlider->setComponentID ("Tune");

    addAndMakeVisible (playButton);
    addAndMakeVisible (*volumeSlider);
    addAndMakeVisible (*tuneSlider);
    addAndMakeVisible (overview);
    addAndMakeVisible (overlay);

    // The true also delivers events from children. These registrations feed mouseDown, mouseUp and
    // mouseDrag, where the playing is controlled; buttonClicked is empty.
    playButton.addMouseListener (this, true);
    overview.addMouseListener (this, true);

    startTimer (refreshMs);
}

AudioFilePlayerGUI::~AudioFilePlayerGUI()
{
    stopTimer();
    playButton.removeMouseListener (this);
    overview.removeMouseListener (this);
    playButton.removeListener (this);
}

// The file must be set before play, which starts at its first sample.
void AudioFilePlayerGUI::selectedFileChanged (const juce::File& newSelectedFile)
{
    player.setFile (newSelectedFile);
    player.play (0, 1.0f);
}

void AudioFilePlayerGUI::timerCallback()
{
    // Read from the player rather than set by the click, so the light also goes out when playing
    // ends by itself.
    playButton.setToggled (player.isPlaying());
}

void AudioFilePlayerGUI::resized()
{
    const auto a = DrommelLook::getInstance()->iconSize;
    const auto w = getWidth();
    const auto w3 = w / 3;

    playButton.setBounds (0, 0, w3, a);
    volumeSlider->setBounds (w3, 0, w3, a);
    // The last slider takes what the division leaves: a width of 100 gives 33, 33 and 34, with no
    // gap at the right edge.
    tuneSlider->setBounds (2 * w3, 0, w - 2 * w3, a);
    overview.setBounds (0, a, w, getHeight() - a);
    overlay.setBounds (overview.getBounds());
}

bool AudioFilePlayerGUI::isFromPlayButton (const juce::MouseEvent& e) const
{
    return isWithin (e.eventComponent, playButton);
}

bool AudioFilePlayerGUI::isFromWaveView (const juce::MouseEvent& e) const
{
    return isWithin (e.eventComponent, overview);
}

void AudioFilePlayerGUI::mouseDown (const juce::MouseEvent& e)
{
    // Cleared before the source is tested, because a drag may start from the wave as well as from
    // the button.
    dragStarted = false;

    if (! isFromPlayButton (e))
        return;

    // At the press, so the button answers at once; its light follows the player on the timer.
    if (playButton.getToggleState())
        player.stop();
    else
        player.play (0, 1.0f);
}

// On the wave, a right click plays from the clicked place and a left click from the start. Any
// other release, such as the end of a drag, stops the player. Releases on the button are ignored,
// since mouseDown has already acted on them.
void AudioFilePlayerGUI::mouseUp (const juce::MouseEvent& e)
{
    if (! isFromWaveView (e))
        return;

    const auto clicked = e.mouseWasClicked();

    if (clicked && e.mods.isRightButtonDown())
    {
        const auto width = overview.getWidth();
        const auto x = e.getEventRelativeTo (&overview).position.x;

        // The event may come from a child, so x is first converted to the wave's coordinates. A
        // click at 100 of 400 pixels in a file of 88200 samples starts at 22050.
        if (width > 0)
            player.play ((juce::int64) ((double) x / (double) width * (double) player.getLengthInSamples()), 1.0f);
    }
    else if (clicked && e.mods.isLeftButtonDown())
    {
        player.play (0, 1.0f);
    }
    else
    {
        player.stop();
    }
}

void AudioFilePlayerGUI::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || ! e.mods.isLeftButtonDown() || ! e.mouseWasDraggedSinceMouseDown()
        || ! (isFromWaveView (e) || isFromPlayButton (e)))
        return;

    // Once per gesture: clearing the drag object again would empty the drag under way.
    dragStarted = true;
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    const auto file = player.getFile();

    // The shared drag object was cleared just before, so it carries this file or, if the file is
    // gone, none.
    if (file.existsAsFile())
        drag->addDraggedFile (file.getFullPathName());

    drag->startDrag (this);
}
