/*
 * Checks the right-click menus of a dynamic band's threshold and ratio sliders. The threshold's
 * menu joins the modulation entries offered by the EQ's context with a switch for the bandpass
 * detector, whereas the ratio's has the modulation entries alone. A recorder stands in for the
 * user: it notes the items shown and answers with a chosen one, and the tests then look at the
 * band or at the context for the effect.
 */
#include "EQGuiTestSupport.h"
#include "MenuRecorder.h"

#include "framework/model/ModulationNode.h"
#include "modules/eq/gui/DynamicBandThresholdSlider.h"

using namespace vrakt::test;

namespace
{
/** A context with one source entry, id 100, that notes what it is asked to handle. */
struct OneSourceContext final : public ModulationContext
{
    // The connection functions are bare stubs: the tests look at which menu calls arrive, not at
    // any link being made.
    bool acceptsConnection (ModulationSource*, ModulationTarget&) override { return true; }
    ModulationLink* findConnection (ModulationSource*, ModulationTarget&, int) override { return nullptr; }
    ModulationLink* connectSource (ModulationSource*, ModulationTarget&, int, VraktHistory*) override { return nullptr; }
    void resolveModulations (ModulationTarget&, juce::XmlElement&, int, VraktHistory*) override {}
    void resolvePending (int, VraktHistory*) override {}

    void addModulationMenu (ModulationTarget&, juce::PopupMenu& menu, int index) override
    {
        // The index is noted when the menu is built and again when its result is handled, so a
        // test can tell whether both calls speak of the same connection.
        menuIndices.add (index);
        menu.addItem (100, "lfo 1");
    }

    void handleModulationMenuResult (ModulationTarget&, int result, juce::Component*, int index) override
    {
        handled.push_back ({ result, index });
    }

    juce::Array<int> menuIndices;
    std::vector<std::pair<int, int>> handled;
};

class DynamicBandThresholdSliderTest : public EQGuiTest
{
protected:
    void rightClick (juce::Component& c)
    {
        // The slider is given a size and position first, so that the click has an area to land in.
        place (c, { 0, 0, 48, 48 });
        mouse->click (c, Mouse::right);
    }

    MenuRecorder menus;
};
} // namespace

TEST_F (DynamicBandThresholdSliderTest, WithoutSourcesTheMenuIsTheDetectorAloneWhichSwitches)
{
    auto* band = addPeak (*eqA, "band");
    DynamicBandThresholdSlider threshold (band);
    // The starting state is read rather than assumed, so the test holds whichever detector a new
    // band has.
    const bool before = band->hasBandPassDetector();

    menus.choose ("bandpass detector");
    rightClick (threshold);
    EXPECT_EQ (menus.texts(), juce::StringArray ("bandpass detector"));
    EXPECT_EQ (menus.separators, 0);
    // The tick belongs to the menu as it was shown, before the choice took effect, so it matches
    // the old state.
    EXPECT_EQ (menus.find ("bandpass detector")->ticked, before);
    EXPECT_NE (band->hasBandPassDetector(), before);

    mouse->click (threshold, Mouse::right);
    EXPECT_EQ (band->hasBandPassDetector(), before) << "and back";
}

TEST_F (DynamicBandThresholdSliderTest, NewBandsListTheSourcesOfTheEQsContext)
{
    OneSourceContext context;
    // The context is set before the band is added, as the test is about bands made while a context
    // is present.
    eqA->setModulationContext (&context);
    auto* band = addPeak (*eqA, "band");
    DynamicBandThresholdSlider threshold (band);
    DynamicBandRatioSlider ratio (band);

    menus.choose ("lfo 1");
    rightClick (threshold);
    EXPECT_EQ (menus.texts(), juce::StringArray ({ "lfo 1", "bandpass detector" }));
    EXPECT_EQ (menus.separators, 1);
    EXPECT_NE (menus.find ("bandpass detector")->id, menus.find ("lfo 1")->id);
    EXPECT_LT (menus.find ("bandpass detector")->id, 100) << "apart from every modulation entry";

    rightClick (ratio);
    EXPECT_EQ (menus.texts(), juce::StringArray ("lfo 1"));

    EXPECT_EQ (context.menuIndices, juce::Array<int> ({ -1, -1 }));
    ASSERT_EQ (context.handled.size(), 2u);
    EXPECT_EQ (context.handled[0], std::make_pair (100, -1));
    EXPECT_EQ (context.handled[1], std::make_pair (100, -1)) << "the ratio's entries are handled for the connection they were built for";

    // The context is a local, while the EQ belongs to the fixture and outlives it, so the pointer
    // has to be taken back before this scope ends.
    eqA->setModulationContext (nullptr);
}

TEST_F (DynamicBandThresholdSliderTest, ASliderDeletedWhileItsMenuIsOpenDoesNothing)
{
    auto* band = addPeak (*eqA, "band");
    auto threshold = std::make_unique<DynamicBandThresholdSlider> (band);
    const bool before = band->hasBandPassDetector();

    menus.answer = [&]
    {
        // The id is looked up before the slider is deleted and then returned as if the user had
        // picked the entry. The slider thus gets a real choice after its own end and must leave
        // the band alone.
        const int id = menus.find ("bandpass detector")->id;
        threshold.reset();
        return id;
    };
    rightClick (*threshold);
    EXPECT_EQ (band->hasBandPassDetector(), before);
}
