#pragma once

#include "tests/framework/gui/ParameterTestSupport.h"
#include "tests/modules/eq/EQTestSupport.h"

#include "framework/model/AggregatedListReader.h"
#include "framework/model/VraktHistory.h"
#include "modules/eq/gui/EQEditorLayer.h"
#include "support/ScriptedDialogService.h"

namespace vrakt::test
{
/** The band reader of the EQ window: the bands of several EQs one after the other. */
struct BandReader final : public AggregatedListReader
{
    juce::CriticalSection& getLock() override { return lock; }
    juce::CriticalSection lock;
};

/** Two EQs with their bands, the EQ editor layer installed, an open frame editor to put views in
    and scripted dialogs. */
class EQGuiTest : public FrameEditorTest
{
protected:
    EQGuiTest()
    {
        EQEditorLayer::install();
        reader.addReader (&sceneA());
        reader.addReader (&sceneB());
    }

    ~EQGuiTest() override { reader.removeAllReaders(); }

    EQScene& sceneA() { return eqA->getScene(); }
    EQScene& sceneB() { return eqB->getScene(); }

    /** A peak band at 1 kHz, -9 dB (of the 15 dB range), Q 2, named. */
    static EQSceneBand* addPeak (EQScenes& eq, const juce::String& name)
    {
        auto* band = eqtest::addBand (eq, (int) BandType::peak, 1000.0, -9.0 / 15.0);
        auto& width = band->getWidthParameter();
        width.setValue (width.getValueFromText (width, "2"), nullptr, {}, true);
        band->setName (name);
        return band;
    }

    /** The selection's change message is delivered before the call returns. */
    static void select (ListReadInterface& list, std::initializer_list<ListItem*> items)
    {
        auto& selection = list.getSelection();
        selection.deselectAll();

        for (auto* item : items)
            selection.addToSelection (item);

        pumpPendingMessages();
    }

    std::unique_ptr<EQScenes> eqA = eqtest::makeEq(), eqB = eqtest::makeEq();
    BandReader reader;
    ScriptedDialogService dialogs;
};
} // namespace vrakt::test
