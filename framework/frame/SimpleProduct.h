#pragma once

#include "framework/frame/PresetList.h"
#include "framework/frame/Product.h"
#include "framework/frame/VraktFrame.h"

/** A product with its own preset list of the given preset class. The list follows the frame's undo
    history, so the preset menu and bar see when the state leaves the last loaded file. */
template <class PresetType>
class SimpleProduct : public Product
{
public:
    SimpleProduct (VraktFrame* frame, const juce::String& name)
        : Product (frame, name)
    {
        if (frame != nullptr)
            frame->getHistory()->addChangeListener (&presetList);
    }

    ~SimpleProduct() override
    {
        if (auto* frame = getFrame())
            frame->getHistory()->removeChangeListener (&presetList);
    }

    PresetListBase* getPresetList() override { return &presetList; }

private:
    PresetList<PresetType> presetList { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleProduct)
};
