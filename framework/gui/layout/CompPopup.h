#pragma once

#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The process's one floating popup: a translucent black box on the desktop, centred under its
    target, that fades in, follows the target and its content's size, and fades out a second after
    the mouse leaves it. Content inside it finds the editor's lock and history through the target,
    as it lives outside the editor's component tree. */
class CompPopup : public juce::DeletedAtShutdown,
                  public juce::Component,
                  public juce::Timer,
                  public juce::ChangeListener,
                  public juce::ComponentListener,
                  public LockSource,
                  public HistorySource
{
public:
    CompPopup();
    ~CompPopup() override;

    JUCE_DECLARE_SINGLETON (CompPopup, false)

    /** New content (taken, the old deleted) and a new target, each when given; then shown. */
    static void showFor (juce::Component* content, juce::Component* target);

    /** At once for 0, else after the delay; nothing when no popup was ever made. */
    static void hidePopup (int delayMs);

    juce::Component* getContent() const { return getChildComponent (0); }
    juce::Component* getTarget() const { return target.getComponent(); }
    float getTargetAlpha() const noexcept { return targetAlpha; }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void componentMovedOrResized (juce::Component& c, bool wasMoved, bool wasResized) override;
    juce::CriticalSection& getLock() override;
    VraktHistory* getHistory() override;

private:
    void show();
    void hide();

    juce::Component::SafePointer<juce::Component> target;
    float targetAlpha = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (CompPopup)
};
