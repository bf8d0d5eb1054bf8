#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A widget that makes its own help view for the help area. */
class HelpCompSource
{
public:
    HelpCompSource() = default;
    virtual ~HelpCompSource() { masterReference.clear(); }

    /** A new help view, owned by the caller; null when there is nothing to show. */
    virtual std::unique_ptr<juce::Component> createHelpComponent() = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (HelpCompSource)
    JUCE_DECLARE_NON_COPYABLE (HelpCompSource)
};

/** Whatever shows the help of the hovered component. Hover help is shown once, one delay after the
    last hover or source change, so sweeping the mouse over many widgets shows only the last. */
class HelpRenderer : public juce::Timer
{
public:
    HelpRenderer() = default;
    ~HelpRenderer() override;

    void timerCallback() override;

    virtual void showHelp (HelpCompSource*) {}
    virtual void helpFor (juce::Component*) {}
    virtual void editHelp() {}
    virtual int getHelpDelay() const { return 500; }

    /** Arms the help for a hovered component (forgetting any pending source); null cancels. */
    void setHoveredComponent (juce::Component* c);

    /** Arms the help of a source (forgetting any hovered component); null cancels what is pending. */
    void setHelpSource (HelpCompSource* source);

    /** The first HelpRenderer above c arms source's help, or shows it at once when not delayed. */
    static void showHelpFor (HelpCompSource* source, juce::Component* c, bool delayed);

    /** The first HelpRenderer above c lets the user edit the value shown in its help area. */
    static void editHelpFor (juce::Component* c);

private:
    void arm (bool armed);

    juce::WeakReference<HelpCompSource> helpSource;
    juce::WeakReference<juce::Component> hovered;

    JUCE_DECLARE_NON_COPYABLE (HelpRenderer)
};
