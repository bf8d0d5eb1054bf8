/*
 * Adds modulation drops to the parameter slider. Both acceptsDrag and dropped filter the drag
 * through getDraggedSources and look up the main parameter afresh, so nothing is kept from one to
 * the other.
 */
#include "framework/gui/widgets/ToolbarSlider.h"

#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"
#include "framework/model/ModulationSource.h"

ToolbarSlider::ToolbarSlider (int index, Parameter* p, const juce::String& sliderTitle, bool shouldShowValue)
    : ParameterSlider (index, p, sliderTitle, shouldShowValue)
    , HalvornDragAndDropTarget (this)
{
}

// The drop-target part goes first, as it is the later base.
ToolbarSlider::~ToolbarSlider() = default;

juce::Array<ModulationSource*> ToolbarSlider::getDraggedSources (HalvornTreeItemDragAndDropComponent* drag)
{
    juce::Array<ModulationSource*> sources;

    if (drag == nullptr)
        return sources;

    const auto items = drag->getDraggedAudioItems();

    // Items that are not modulation sources are skipped: a drag of source A, some other item and
    // source B yields B, then A.
    for (int i = items.size(); --i >= 0;)
        if (auto* source = dynamic_cast<ModulationSource*> (items.getUnchecked (i)))
            sources.add (source);

    return sources;
}

bool ToolbarSlider::acceptsDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    const auto sources = getDraggedSources (drag);
    auto* p = getParameter();
    return p != nullptr && ! sources.isEmpty() && p->canConnectSources (sources, false);
}

void ToolbarSlider::dropped (int, int, HalvornTreeItemDragAndDropComponent* drag)
{
    auto* p = getParameter();
    const auto sources = getDraggedSources (drag);

    if (p == nullptr || sources.isEmpty())
        return;

    // Begun before connecting, so that the connections belong to this transaction; the return
    // above keeps a drop with nothing to connect from starting one.
    HistorySource::beginTransaction ("add modulation", this);
    p->connectSources (sources, 0, HistorySource::findHistory (this));
}

void ToolbarSlider::paintOverChildren (juce::Graphics& g)
{
    ParameterSlider::paintOverChildren (g);
    paintDropZones (g);
}

void ToolbarSlider::addSliders (juce::Component& parent, juce::OwnedArray<ToolbarSlider>& into, const juce::Array<Parameter*>& parameters)
{
    // The array owns each slider, while the parent only shows it.
    for (int k = 0; k < parameters.size(); ++k)
        parent.addAndMakeVisible (into.add (new ToolbarSlider (k + 1, parameters.getUnchecked (k), juce::String(), false)));
}
