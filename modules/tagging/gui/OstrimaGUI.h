#pragma once

#include "framework/gui/layout/LayoutSlotProvider.h"
#include "framework/gui/layout/SimpleStrecher.h"
#include "modules/tagging/gui/ResultArea.h"
#include "modules/tagging/gui/SearchArea.h"

class Ostrima;
class TaggedItem;

/** The sample browser of the product editor: the search area, the result area and the preview
    strip of the current result, one above the other. Modal content opened inside it shows over it. */
class OstrimaGUI final : public SimpleStrecher,
                         public LayoutSlotProvider,
                         public juce::ChangeListener
{
public:
    explicit OstrimaGUI (Ostrima* model);
    ~OstrimaGUI() override;

    /** The width the row of file-type switches needs; the product editor makes the panel 100 wider. */
    int getTypeFilterWidth() const;

    /** Covers the whole panel; the product editor hides it. */
    juce::ResizableBorderComponent* getResizeBorder() noexcept { return &resizeBorder; }

    SearchArea& getSearchArea() const { return *searchArea; }
    ResultArea& getResultArea() const { return *resultArea; }
    juce::Component* getPreviewStrip() const { return previewStrip.getComponent(); }

    /** Lays the rows out again and, when the current result is another one than the strip shows,
        puts that result's editor into the strip. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    juce::WeakReference<Ostrima> model;
    juce::Component::SafePointer<TypeFilterListGUI> typeRow;
    juce::Component::SafePointer<juce::Component> previewStrip;
    juce::ResizableBorderComponent resizeBorder { this, nullptr };
    SearchArea* searchArea = nullptr;
    ResultArea* resultArea = nullptr;
    juce::WeakReference<TaggedItem> previewed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrimaGUI)
};
