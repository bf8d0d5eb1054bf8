/*
 * Checks the mute and solo buttons of a list item: which icon they show, when it is lit, what a
 * click does to the item and to the undo history, and how they behave without an item. Clicks go
 * through the editor's mouse at the button's centre, so each button is placed in the editor first.
 * The lit state is checked twice, as toggle state and as painted pixels.
 */
#include "ListViewTestSupport.h"

#include "framework/gui/lists/MuteButton.h"

using namespace vrakt::test;

namespace
{
// Counts only nearly opaque pixels within 12 of the accent colour, so the soft edges of an icon do
// not count as lit.
int countAccentPixels (const juce::Image& image)
{
    const auto accent = DrommelLook::getInstance()->accentColour;
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getFloatAlpha() > 0.9f && coloursNear (image.getPixelAt (x, y), accent, 12))
                ++count;

    return count;
}

class MuteButtonTest : public ListViewTest
{
protected:
    // Has to stay above the item, whose initialiser adds to this list.
    TestList list;
    TestItem* item = list.add ("item");
};

using SoloButtonTest = MuteButtonTest;
} // namespace

TEST_F (MuteButtonTest, TheIconIsLitAsItsStyleSays)
{
    struct Case
    {
        int style;
        bool muted, lit;
        const char* icon;
    };

    // Style 0 is lit while the item sounds, style 1 while it is muted, so the same mute state
    // gives opposite results.
    for (const auto& c : { Case { 0, false, true, "power" }, Case { 0, true, false, "power" }, Case { 1, false, false, "mute" }, Case { 1, true, true, "mute" } })
    {
        MuteButton button (item);
        button.setIconStyle (c.style);
        item->setMuted (c.muted);
        // The item is muted after the button was built, so the button must pick up the change
        // before it is painted.
        pumpPendingMessages();
        place (button, { 0, 0, 24, 24 });

        EXPECT_EQ (button.getIconId(), c.icon);
        EXPECT_EQ (button.getToggleState(), c.lit) << c.style << " " << c.muted;

        const auto image = paintInto (button);
        saveEnlarged (image, juce::String ("MuteButton-") + c.icon + (c.lit ? "-lit" : "-dark"));
        // More than 20 of the 24 * 24 = 576 pixels must be accent coloured when lit, and at most
        // 20 when dark; a few stray matches do not decide the result.
        EXPECT_EQ (countAccentPixels (image) > 20, c.lit) << c.style << " " << c.muted;
    }
}

TEST_F (MuteButtonTest, AClickIsOneUndoStepNamedToggleMute)
{
    MuteButton button (item);
    place (button, { 0, 0, 24, 24 });

    click (button);
    EXPECT_TRUE (item->isMuted());
    // Comparing the whole array also shows that filling the list in the fixture left no step
    // behind.
    EXPECT_EQ (history().getUndoDescriptions(), juce::StringArray { "toggle mute" });

    history().undo();
    EXPECT_FALSE (item->isMuted());
}

TEST_F (SoloButtonTest, AClickTogglesSoloWithoutAnUndoStep)
{
    SoloButton button (item);
    place (button, { 0, 0, 24, 24 });

    click (button);
    pumpPendingMessages();
    EXPECT_TRUE (item->isSoloed());
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FALSE (history().canUndo());
}

TEST_F (MuteButtonTest, ButtonsWithoutAnItemAreFadedAndDeaf)
{
    MuteButton mute (nullptr);
    SoloButton solo (nullptr);

    // The casts give both buttons one common type, which the braced list needs.
    for (auto* b : { (IconButton*) &mute, (IconButton*) &solo })
    {
        place (*b, { 0, 0, 24, 24 });
        // JUCE keeps a component's alpha in steps of 1/255, about 0.004, so 0.3 does not come back
        // exactly.
        EXPECT_NEAR (b->getAlpha(), 0.3f, 0.005f);
        // Preset to true so that the check on self passes only if the call really writes false.
        bool self = true, children = true;
        b->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        click (*b);
    }

    EXPECT_FALSE (history().canUndo());
}

TEST_F (MuteButtonTest, AButtonWhoseItemIsGoneIgnoresClicks)
{
    auto owned = std::make_unique<TestItem> ("loose");
    MuteButton button (owned.get());
    place (button, { 0, 0, 24, 24 });
    // Deletes the item while its button still exists; the click that follows reaches a button that
    // must no longer use the pointer it was given.
    owned.reset();

    click (button);
    EXPECT_FALSE (history().canUndo());
}
