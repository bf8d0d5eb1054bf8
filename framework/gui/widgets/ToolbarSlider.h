#pragma once

#include "framework/gui/dnd/HalvornDragAndDropTarget.h"
#include "framework/gui/widgets/ParameterSlider.h"

class ModulationSource;

/** The parameter slider of toolbars and band editors. It also takes modulation sources dragged onto
    it and connects them to its parameter in one undoable step "add modulation". */
class ToolbarSlider : public ParameterSlider,
                      public HalvornDragAndDropTarget
{
public:
    ToolbarSlider (int index, Parameter* parameter, const juce::String& title = {}, bool showValue = false);
    ~ToolbarSlider() override;

    /** Whether any dragged modulation source may drive the main parameter. */
    bool acceptsDrag (HalvornTreeItemDragAndDropComponent* drag) override;

    /** Connects every dragged modulation source, the last dragged first, in one transaction. */
    void dropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;

    bool acceptsTreeItems() override { return false; }
    bool acceptsChainElements() override { return false; }
    bool acceptsBrowserFiles() override { return false; }
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }

    void paintOverChildren (juce::Graphics& g) override;

    /** A slider for each parameter, numbered from 1 in their order, each shown in the parent. */
    static void addSliders (juce::Component& parent, juce::OwnedArray<ToolbarSlider>& into, const juce::Array<Parameter*>& parameters);

    /** The modulation sources of the drag, the last dragged first. */
    static juce::Array<ModulationSource*> getDraggedSources (HalvornTreeItemDragAndDropComponent* drag);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarSlider)
};
