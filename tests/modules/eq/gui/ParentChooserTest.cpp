/*
 * Opens the parent menu of one EQ instance with a simulated click and checks which entries it
 * offers and what a choice does to the instance's parent. The recorder stands in for the real
 * menu: it notes the entries and returns the chosen id at once, so the click has its full effect
 * before the test goes on. The chooser's text follows through messages, which have to be pumped
 * before it is read.
 */
#include "ReferenceTestSupport.h"

#include "modules/eq/gui/ParentChooser.h"

using namespace vrakt::test;

namespace
{
class ParentChooserTest : public ReferenceTest
{
protected:
    void open (EQScenes& eq)
    {
        chooser = std::make_unique<ParentChooser> (&eq);
        place (*chooser, { 0, 0, 80, 24 });
    }

    std::unique_ptr<ParentChooser> chooser;
    MenuRecorder menus;
};

TEST_F (ParentChooserTest, ListsTheOthersByRegistryIndexWithNoneLastAndDescendantsDisabled)
{
    // Bass is a child of Kick: Kick depends on it, so it cannot become Kick's parent.
    eqs[2]->setParent (&kick());
    pumpPendingMessages();
    open (kick());
    EXPECT_EQ (chooser->getText(), "-");
    mouse->click (*chooser);
    ASSERT_EQ (menus.shown, 1);

    const auto all = EQInstanceList::getInstance()->getInstances();
    EXPECT_EQ (menus.texts().joinIntoString ("|"), "Far|Bass|Snare (*[|none");

    // Starts at 1 because an instance is not offered to itself. Ids are the registry index plus 2:
    // index 0 gives id 2, which leaves 1 for "none" and 0 for a dismissed menu.
    for (int i = 1; i < 4; ++i)
    {
        auto* entry = menus.find (eqs[(size_t) i]->getName());
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->id, all.indexOf (eqs[(size_t) i].get()) + 2);
        EXPECT_EQ (entry->enabled, i != 2) << i;
        EXPECT_FALSE (entry->ticked);
    }

    EXPECT_TRUE (menus.find ("none")->ticked);
    EXPECT_EQ (menus.find ("none")->id, 1);
}

TEST_F (ParentChooserTest, AChoiceSetsTheParentAndEveryChooserShowsItsName)
{
    open (*eqs[1]);
    menus.choose ("Kick");
    mouse->click (*chooser);
    EXPECT_EQ (eqs[1]->getParent(), &kick());
    pumpPendingMessages();
    EXPECT_EQ (chooser->getText(), "Kick");

    menus.choose ("none");
    mouse->click (*chooser);
    EXPECT_EQ (eqs[1]->getParent(), nullptr);
    pumpPendingMessages();
    EXPECT_EQ (chooser->getText(), "-");
}

TEST_F (ParentChooserTest, AloneInTheRegistryOnlyNoneIsOffered)
{
    std::vector<std::unique_ptr<EQScenes>> keep;
    keep.push_back (std::move (eqs[0]));
    eqs.clear();
    pumpPendingMessages();
    open (*keep[0]);
    mouse->click (*chooser);
    EXPECT_EQ (menus.texts().joinIntoString ("|"), "none");
    // The chooser goes before the instance it was opened on.
    chooser.reset();
    keep.clear();
}

TEST_F (ParentChooserTest, AnInstanceGoneWhileTheMenuIsOpenIsNotChosen)
{
    open (*eqs[1]);
    // Taken beforehand, as the instance has left the registry by the time the menu returns its id.
    const auto farIndex = EQInstanceList::getInstance()->getInstances().indexOf (eqs[3].get());
    menus.answer = [&]
    {
        eqs[3].reset();
        return farIndex + 2;
    };

    mouse->click (*chooser);
    EXPECT_EQ (eqs[1]->getParent(), nullptr);
}
} // namespace
