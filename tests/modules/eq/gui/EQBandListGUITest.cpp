/*
 * Tests the row that shows one EQ band in the band list: where its controls sit, what it paints
 * and what its buttons do to the scene. Each test adds bands to the first EQ and builds a row with
 * makeRow(). The row is then compared by its bounds, by pixels or, after clicks, by the order of
 * the scene's bands and the undo history.
 */
#include "EQGuiTestSupport.h"

#include "modules/eq/gui/EQBandListGUI.h"
#include "modules/eq/gui/SideChainSourceChooser.h"

using namespace vrakt::test;

namespace
{
class EQBandListGUITest : public EQGuiTest
{
protected:
    std::unique_ptr<EQBandListGUI> makeRow (EQSceneBand* band)
    {
        // The component comes as a base pointer, so release() gives it up and the cast result is
        // wrapped again; the caller owns the row.
        auto row = std::unique_ptr<EQBandListGUI> (dynamic_cast<EQBandListGUI*> (band->createListComponent().release()));
        jassert (row != nullptr);
        return row;
    }
};
} // namespace

TEST_F (EQBandListGUITest, SixLinesAt144)
{
    auto row = makeRow (addPeak (*eqA, "low"));
    ASSERT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 144, 144));
    // Called by hand, since JUCE calls it only when the size changes and the row already has its
    // size.
    row->resized();

    struct Cell
    {
        const char* what;
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };

    // Six lines of 24 pixels make up the 144. On the second line, for example, four cells of 28
    // and one of 32 fill the width.
    const Cell cells[] = {
        { "left", &row->getMovePreviousButton(), { 0, 0, 12, 24 } },
        { "right", &row->getMoveNextButton(), { 12, 0, 12, 24 } },
        { "name", &row->getNameLabel(), { 24, 0, 96, 24 } },
        { "delete", &row->getDeleteButton(), { 120, 0, 24, 24 } },
        { "mute", &row->getMuteButton(), { 0, 24, 28, 24 } },
        { "solo", &row->getSoloButton(), { 28, 24, 28, 24 } },
        { "type", row->findSlider ("type"), { 56, 24, 28, 24 } },
        { "chan", row->findSlider ("chan"), { 84, 24, 28, 24 } },
        { "linearPhase", row->findSlider ("linearPhase"), { 112, 24, 32, 24 } },
        { "freq", row->findSlider ("freq"), { 0, 48, 48, 24 } },
        { "Q", row->findSlider ("Q"), { 96, 48, 48, 24 } },
        { "gainQinteraction", row->findSlider ("gainQinteraction"), { 0, 72, 72, 24 } },
        { "boostRatio", row->findSlider ("boostRatio"), { 72, 72, 72, 24 } },
        { "threshold", row->findSlider ("threshold"), { 0, 96, 36, 24 } },
        { "key source", &row->getKeySourceChooser(), { 72, 96, 36, 24 } },
        { "bypassDynamics", row->findSlider ("bypassDynamics"), { 108, 96, 36, 24 } },
        { "release", row->findSlider ("release"), { 48, 120, 48, 24 } },
        { "range", row->findSlider ("range"), { 96, 120, 48, 24 } },
    };

    for (const auto& cell : cells)
    {
        // Stops before a missing control is dereferenced, and names the cell.
        ASSERT_NE (cell.c, nullptr) << cell.what;
        EXPECT_EQ (cell.c->getBounds(), cell.bounds) << cell.what;
    }

    EXPECT_EQ (row->getComponentID(), "SelectBandEditor");
    EXPECT_EQ (row->findSlider ("gain")->getComponentID(), "BandGain");
    EXPECT_EQ (row->getKeySourceChooser().getComponentID(), "DynamicKeySource");
}

TEST_F (EQBandListGUITest, PaintsNameValuesAndOutlineThenTintAndVeil)
{
    auto* band = addPeak (*eqA, "low");
    eqA->setColour (juce::Colours::red);
    auto row = makeRow (band);

    // Taken before highlight and mute are set, as the reference for the colour expected further
    // down.
    const auto plain = paintInto (*row);
    saveCapture (onBase (plain), "EQBandListGUI-peak");

    // Looks only for the leading digit, so the test does not depend on units or decimals.
    EXPECT_TRUE (row->findSlider ("freq")->getDisplayedText().contains ("1")) << row->findSlider ("freq")->getDisplayedText();
    EXPECT_TRUE (row->findSlider ("gain")->getDisplayedText().contains ("9")) << row->findSlider ("gain")->getDisplayedText();
    EXPECT_TRUE (row->findSlider ("Q")->getDisplayedText().contains ("2")) << row->findSlider ("Q")->getDisplayedText();

    // The outline: red at 0.2 along the edge, nothing of it in the middle of the label.
    const auto edge = plain.getPixelAt (1, 72);
    EXPECT_GT (edge.getRed(), edge.getGreen() + 20) << edge.toDisplayString (true);

    band->setHighlighted (true);
    band->setMuted (true);
    const auto veiled = paintInto (*row);
    saveCapture (onBase (veiled), "EQBandListGUI-muted-highlighted");

    auto& look = *DrommelLook::getInstance();
    // The order counts: the highlight tint goes on first and the veil of the muted band over it.
    // The pixel is the centre of the name label, 24 + 96 / 2 = 72.
    const auto expected = plain.getPixelAt (72, 12).overlaidWith (look.accentDownColour).overlaidWith (look.veilColour);
    EXPECT_TRUE (coloursNear (veiled.getPixelAt (72, 12), expected));
}

TEST_F (EQBandListGUITest, MoveAndDeleteButtonsAreStepsOfTheirOwn)
{
    auto* a = addPeak (*eqA, "a");
    auto* b = addPeak (*eqA, "b");
    auto* c = addPeak (*eqA, "c");
    auto row = makeRow (a);
    place (*row, { 0, 0, 144, 144 });
    // Drops the steps made by adding the bands, so the descriptions below come from the clicks.
    history().clearHistory();

    // Joins the names in scene order, so three bands start as "abc".
    const auto order = [this]
    {
        juce::String s;
        for (auto* item : sceneA().getAllItems())
            s << item->getName();
        return s;
    };

    mouse->click (row->getMovePreviousButton());
    EXPECT_EQ (order(), "bca") << "left on the first band appends it";
    EXPECT_EQ (history().getUndoDescription(), "move band");

    mouse->click (row->getDeleteButton());
    EXPECT_EQ (order(), "bc");
    EXPECT_EQ (history().getUndoDescription(), "delete band");

    // One undo brings back the deleted band but leaves it at the end, "bca" and not "abc": the
    // move was a separate step.
    history().undo();
    EXPECT_EQ (order(), "bca");
    juce::ignoreUnused (b, c);
}
