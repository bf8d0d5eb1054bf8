/*
 * Checks the row that stands for one scene in a list: its layout, how a press selects it, and what
 * its duplicate button starts. The fixture lists two scenes and gets the row from the first one's
 * createComponent, so the second can show what a click does to its neighbours.
 */
#include "EQGuiTestSupport.h"

#include "framework/model/OwnedList.h"
#include "modules/eq/gui/EQSceneComp.h"

using namespace vrakt::test;

namespace
{
class EQSceneCompTest : public EQGuiTest
{
protected:
    EQSceneCompTest()
    {
        // Scenes shown in a list of their own, as a window of scenes would hold them.
        sceneA().moveToList (&scenes, -1, nullptr);
        sceneB().moveToList (&scenes, -1, nullptr);
        row.reset (dynamic_cast<EQSceneComp*> (sceneA().createComponent().release()));
        jassert (row != nullptr);
        place (*row, { 0, 0, row->getWidth(), row->getHeight() });
    }

    ~EQSceneCompTest() override
    {
        // The row goes before the scene it was made from. Both scenes must leave the list here,
        // while it still exists, as members are destroyed after this body.
        row.reset();
        scenes.getSelection().deselectAll();
        sceneA().moveToList (nullptr, -1, nullptr);
        sceneB().moveToList (nullptr, -1, nullptr);
    }

    SimpleOwnedList scenes;
    std::unique_ptr<EQSceneComp> row;
};
} // namespace

TEST_F (EQSceneCompTest, LabelAndTwoButtonsAt90)
{
    EXPECT_EQ (row->getWidth(), 90);
    EXPECT_EQ (row->getHeight(), 24);
    EXPECT_EQ (row->getNameLabel().getBounds(), juce::Rectangle<int> (0, 0, 42, 24));
    EXPECT_EQ (row->getDeleteButton().getBounds(), juce::Rectangle<int> (42, 0, 24, 24));
    EXPECT_EQ (row->getDuplicateButton().getBounds(), juce::Rectangle<int> (66, 0, 24, 24));
    saveCapture (onBase (paintInto (*row)), "EQSceneComp");
}

TEST_F (EQSceneCompTest, APressSelectsOnlyThisSceneWhateverTheKeys)
{
    for (auto mods : { Mouse::left, Mouse::left.withFlags (juce::ModifierKeys::shiftModifier), Mouse::left.withFlags (juce::ModifierKeys::ctrlModifier) })
    {
        // Each round starts from sceneB alone, so a Shift or Ctrl click that extended the
        // selection would count 2.
        select (scenes, { &sceneB() });
        mouse->click (row->getNameLabel(), mods);
        EXPECT_EQ (scenes.getSelection().getNumSelected(), 1);
        EXPECT_TRUE (scenes.getSelection().isSelected (&sceneA()));
    }
}

TEST_F (EQSceneCompTest, DOnlyOpensTheDuplicateStep)
{
    history().clearHistory();
    mouse->click (row->getDuplicateButton());
    // Still the fixture's two scenes: the click names a transaction but adds no third.
    EXPECT_EQ (scenes.size(), 2);
    EXPECT_EQ (history().getCurrentTransactionName(), "duplicate scene");
}
