#include "modules/eq/gui/ReferencesPane.h"

#include "framework/gui/frame/PresetListGUI.h"
#include "framework/gui/lists/ListComp.h"
#include "framework/gui/lists/ListCompViewPort.h"
#include "framework/gui/lists/SearchBox.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/IconButton.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/HistorySource.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

ReferencesPane::ReferencesPane (EQScenes* eq)
    : instance (eq)
{
    auto* children = eq != nullptr ? eq->getChildren() : nullptr;
    setComponentID ("ReferencesPane");

    clearButton = std::make_unique<IconButton> ("clear", juce::String());
    clearButton->setComponentID ("ReferencesClearButton");
    clearButton->addListener (this);
    addAndMakeVisible (*clearButton);

    groupSlider = std::make_unique<ToolbarSlider> (0, eq != nullptr ? &eq->getReferenceGroupParameter() : nullptr, juce::String(), true);
    groupSlider->setComponentID ("ReferenceGroup");
    // A bare number in a box says nothing of what it sets, and a lone "1" is a hairline.
    groupSlider->setValueLabel ("group");
    addAndMakeVisible (*groupSlider);

    listView = std::make_unique<ListCompViewPort> (children != nullptr ? &children->getFamilyReferences() : nullptr, 0);

    if (children != nullptr)
        listView->getListComp()->addFilter (&children->getFilter());

    addAndMakeVisible (*listView);

    mixPresets = std::make_unique<PresetListGUI> (children != nullptr ? &children->getMixPresets() : nullptr, nullptr);
    addAndMakeVisible (*mixPresets);

    searchBox = std::make_unique<SearchBox>();
    searchBox->setComponentID ("ReferencesFilterBox");

    if (children != nullptr)
        searchBox->addListener (&children->getFilter());

    addAndMakeVisible (*searchBox);
}

ReferencesPane::~ReferencesPane()
{
    if (auto* eq = instance.get())
        if (auto* children = eq->getChildren())
            searchBox->removeListener (&children->getFilter());

    clearButton->removeListener (this);
}

void ReferencesPane::resized()
{
    const int r = (int) (1.2 * DrommelLook::getInstance()->iconSize);
    auto area = getLocalBounds();
    auto top = area.removeFromTop (r);

    clearButton->setBounds (top.removeFromLeft (r));
    searchBox->setBounds (top.removeFromLeft (getWidth() / 4));
    groupSlider->setBounds (top.removeFromLeft (juce::jmin (3 * r, top.getWidth() / 3)));
    mixPresets->setBounds (top);
    listView->setBounds (area);
}

void ReferencesPane::buttonClicked (juce::Button* button)
{
    auto* eq = instance.get();
    auto* children = eq != nullptr ? eq->getChildren() : nullptr;

    if (button != clearButton.get() || children == nullptr)
        return;

    auto* history = HistorySource::beginTransaction ("clear mix", this);

    for (int i = children->size(); --i >= 0;)
        if (auto* reference = dynamic_cast<EQScenesInstanceReference*> (children->getItem (i)))
            if (auto* target = reference->getReferencedInstance())
                target->getScene().removeAllBands (history);
}
