#pragma once

#include "modules/eq/gui/EQAddAreaPane.h"
#include "modules/eq/gui/EQBandGUIGraphic.h"

class ListItem;

/** The graph's top layer: a handle per band of the editor's band reader over the add-band area,
    a rubber band that selects handles, a click that clears the selection and a right click that
    adds a band of a chosen type. */
class EQBandGraphDotPane final : public juce::ChangeListener,
                                 public juce::Component,
                                 public juce::LassoSource<ListItem*>
{
public:
    EQBandGraphDotPane (EQScene* scene, EQScenes* instance);
    ~EQBandGraphDotPane() override;

    const juce::OwnedArray<EQBandGUIGraphic>& getHandles() const noexcept { return handles; }
    EQBandGUIGraphic* findHandle (const EQSceneBand* band) const;
    EQAddAreaPane& getAddArea() noexcept { return *addArea; }
    juce::LassoComponent<ListItem*>& getLasso() noexcept { return lasso; }
    EQScenes* getInstance() const { return instance.get(); }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void findLassoItemsInArea (juce::Array<ListItem*>& results, const juce::Rectangle<int>& area) override;
    juce::SelectedItemSet<ListItem*>& getLassoSelection() override;

private:
    ListReadInterface* getReader() const;

    juce::WeakReference<EQScene> scene;
    juce::WeakReference<EQScenes> instance;
    juce::OwnedArray<EQBandGUIGraphic> handles;
    juce::LassoComponent<ListItem*> lasso;
    std::unique_ptr<EQAddAreaPane> addArea;
    juce::SelectedItemSet<ListItem*> spareSelection;
    bool lassoing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandGraphDotPane)
};
