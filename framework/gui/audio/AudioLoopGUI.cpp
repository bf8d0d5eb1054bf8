/*
 * Draws the peaks of a sample while they are still being made and the sample is still loading.
 * setOverview moves the listeners to the new overview and starts a timer if work remains; change
 * messages and timer ticks then cause repaints until isFinished holds. The overview is held
 * weakly, so each method fetches it anew and handles null. Inside a Zoomer the view also listens
 * to the zoomed content, because scrolling changes which part must be drawn.
 */
#include "framework/gui/audio/AudioLoopGUI.h"

#include "framework/audiodata/AudioDataPart.h"
#include "framework/gui/layout/Zoomed.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/Translate.h"

AudioLoopGUI::AudioLoopGUI (AudioDataOverviewImage* initial)
{
    setName ("WaveView");
    setComponentID ("WaveView");
    setOverview (initial);
}

AudioLoopGUI::~AudioLoopGUI()
{
    stopTimer();

    // The overview and the zoomed content may be gone before this view, so both are reached
    // through references that turn null.
    if (auto* o = overview.get())
    {
        o->removeChangeListener (this);
        o->removeClassMessageListener (this);
    }

    if (auto* c = zoomedContent.getComponent())
        c->removeComponentListener (this);
}

juce::String AudioLoopGUI::getEmptyText()
{
    return Translate::getInstance()->getText ("WaveView", "empty");
}

juce::String AudioLoopGUI::getTextWithoutOverview() const
{
    if (missingFile == juce::File())
        return getEmptyText();

    Translate::Substitutions file;
    file.set ("file", missingFile.getFileName());
    return Translate::getInstance()->getText ("WaveView", "missing", file);
}

void AudioLoopGUI::setMissingFile (const juce::File& file)
{
    if (file == missingFile)
        return;

    missingFile = file;
    repaint();
}

void AudioLoopGUI::setOverview (AudioDataOverviewImage* newOverview)
{
    // Keeps the same overview from being registered twice. It also ends the constructor's call
    // early when there is no initial overview.
    if (newOverview == overview.get())
        return;

    if (auto* old = overview.get())
    {
        old->removeChangeListener (this);
        old->removeClassMessageListener (this);
    }

    overview = newOverview;
    image = {};

    if (newOverview != nullptr)
    {
        newOverview->addChangeListener (this);
        newOverview->addClassMessageListener (this);
    }

    // No overview counts as finished, so an empty slot runs no timer.
    if (isFinished())
        stopTimer();
    else
        startTimer (loadingInterval);

    repaint();
}

bool AudioLoopGUI::isFinished() const
{
    auto* o = overview.get();

    if (o == nullptr)
        return true;

    auto* part = o->getPart();
    // Peaks and part are tested separately, as complete peaks alone do not end the polling while
    // the part is still being read. An overview without a part needs only its peaks.
    return o->isComplete() && (part == nullptr || part->getProgress() >= 1.0);
}

juce::Rectangle<int> AudioLoopGUI::getVisibleArea() const
{
    auto area = getLocalBounds();

    // Each parent's bounds are converted to this view's coordinates before the cut. A view 4000
    // wide at x = -1000 in a parent 500 wide leaves 1000 to 1500.
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        area = area.getIntersection (getLocalArea (p, p->getLocalBounds()));

    return area;
}

void AudioLoopGUI::paint (juce::Graphics& g)
{
    auto& look = *DrommelLook::getInstance();
    auto* o = overview.get();

    if (o == nullptr)
    {
        g.fillAll (look.darkColour);
        look.drawTextInBox (g, getTextWithoutOverview(), getLocalBounds().toFloat(), juce::Justification::centred, 0.5f, 14.0f);
        return;
    }

    const auto visible = getVisibleArea();

    if (visible.isEmpty() || getWidth() <= 0)
        return;

    g.reduceClipRegion (visible);

    // Made in the size of the visible part, not of the whole view, so a high zoom needs no huge
    // image. It is kept until that size changes, and starts uncleared because the fill below
    // covers it.
    if (image.getWidth() != visible.getWidth() || image.getHeight() != visible.getHeight())
        image = juce::Image (juce::Image::RGB, visible.getWidth(), visible.getHeight(), false);

    {
        juce::Graphics ig (image);
        ig.fillAll (look.darkColour);

        auto* part = o->getPart();
        const auto channels = part != nullptr ? part->getNumChannels() : o->getNumChannels();

        if (channels > 0)
        {
            // A visible height of 220 with two channels gives bands of 100 at y = 10 and 110. If
            // the insets leave no room, the loop draws nothing.
            const auto bandHeight = (visible.getHeight() - 2 * verticalInset) / channels;
            // Start and end are fractions of the whole wave: 1000 to 1500 visible of 4000 gives
            // 0.25 to 0.375.
            const auto start = (double) visible.getX() / (double) getWidth();
            const auto end = (double) visible.getRight() / (double) getWidth();

            for (int channel = 0; channel < channels && bandHeight > 0; ++channel)
                o->draw (ig, 0, verticalInset + channel * bandHeight, visible.getWidth(), bandHeight, start, end, 0.0, channel);
        }
    }

    g.drawImageAt (image, visible.getX(), visible.getY());

    if (auto* part = o->getPart(); part != nullptr && part->getProgress() < 1.0)
    {
        // A quarter loaded at a width of 800 puts x at 200, and the veil covers the visible part
        // from there to 800.
        const auto x = juce::roundToInt (part->getProgress() * getWidth());
        g.setColour (look.blackColour.withAlpha (0.3f));
        g.fillRect (juce::Rectangle<int> (x, 0, getWidth() - x, getHeight()).getIntersection (visible));
    }
}

void AudioLoopGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* o = overview.get();

    if (o == nullptr || o->isComplete())
        repaint();
    else
        startTimer (peaksInterval);
}

void AudioLoopGUI::timerCallback()
{
    // Stopping comes before the repaint, so the finished state is still drawn once.
    if (isFinished())
        stopTimer();

    repaint();
}

void AudioLoopGUI::parentHierarchyChanged()
{
    listenToZoomedContent();
}

// Finds the content of the nearest Zoomer above and moves the listener there. The early return on
// unchanged content avoids needless registration when the hierarchy changes elsewhere.
void AudioLoopGUI::listenToZoomedContent()
{
    juce::Component* content = nullptr;

    if (auto* zoomer = findParentComponentOfClass<Zoomer>())
        if (auto* zoomed = zoomer->getZoomed())
            content = zoomed->getContent();

    if (content == zoomedContent.getComponent())
        return;

    if (auto* old = zoomedContent.getComponent())
        old->removeComponentListener (this);

    zoomedContent = content;

    // The content may be this view itself; it is then remembered, but no listener is added.
    if (content != nullptr && content != this)
        content->addComponentListener (this);
}
