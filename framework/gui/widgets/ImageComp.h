#pragma once

#include "framework/model/ManagedFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows the picture of a managed file (PNG, JPEG or GIF) stretched over the component, and loads it
    again whenever the file changes; a file of another kind leaves the picture shown. */
class ImageComp : public juce::ChangeListener,
                  public juce::Component
{
public:
    explicit ImageComp (ManagedFile* file);
    ~ImageComp() override;

    const juce::Image& getImage() const noexcept { return image; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    juce::File shownFile;
    juce::WeakReference<ManagedFile> file;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageComp)
};
