#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScenes;

/** The EQ window's band list: band rows side by side on the reference list's band reader, made
    anew whenever the reference list or its selection changes (the focused EQ may be another). */
class BandListHolder : public juce::Component,
                       public juce::ChangeListener
{
public:
    explicit BandListHolder (EQScenes* instance);
    ~BandListHolder() override;

    juce::Component* getContent() const noexcept { return content.get(); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void resized() override;

protected:
    /** Deletes the content, then shows the made one while the focused EQ exists. */
    void rebuild (const std::function<std::unique_ptr<juce::Component>()>& make);

    juce::WeakReference<EQScenes> instance;
    std::unique_ptr<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandListHolder)
};

/** The EQ window's band editor line: the last selected band's editor, or "nothing selected". */
class EditorHolder final : public BandListHolder
{
public:
    explicit EditorHolder (EQScenes* instance);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorHolder)
};
