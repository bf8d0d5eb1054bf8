/*
 * Checks the chooser that picks the side-chain source of one band: which entries its menu offers
 * and enables, what a choice writes to the band and what text the chooser shows. A test sets the
 * recorder's answer first and then opens the menu by a click, because the answer is taken while
 * the menu is open. The recorder keeps the last menu, so entries can be inspected after it closed.
 * The band's source name and its external flag are the state that the choices change.
 */
#include "EQGuiTestSupport.h"
#include "MenuRecorder.h"

#include "modules/eq/EQInstanceList.h"
#include "modules/eq/gui/SideChainSourceChooser.h"

using namespace vrakt::test;

namespace
{
/** Registered EQs: the band's own, its parent, one keyed from the own EQ and one free of both. */
class SideChainSourceChooserTest : public EQGuiTest
{
protected:
    SideChainSourceChooserTest()
    {
        for (auto* eq : { own.get(), parent.get(), keyed.get(), free.get() })
            eq->prepareForFrames (eqtest::hostRate, eqtest::factor, 1024);

        band = addPeak (*own, "band");
        // A ratio above 0 makes the band dynamic; the last test sets it to 0 to get a disabled
        // chooser.
        band->getRatioParameter().setValue (0.5, nullptr, {}, true);
        keyedBand = addPeak (*keyed, "keyed");
        // This makes keyed depend on own, so offering keyed as a source for own's band would close
        // a loop.
        keyedBand->setSideChainSourceName (own->getName());
        chooser = std::make_unique<SideChainSourceChooser> (band);
        place (*chooser, { 0, 0, 60, 24 });
    }

    void open() { mouse->click (*chooser); }

    // Created in the order own, parent, keyed, free, which fixes their registry indexes at 0 to 3.
    // Members are destroyed in reverse, so the chooser goes before the EQ that holds its band.
    std::unique_ptr<EQScenes> own = std::make_unique<EQScenes> (true), parent = std::make_unique<EQScenes> (true), keyed = std::make_unique<EQScenes> (true), free = std::make_unique<EQScenes> (true);
    EQSceneBand *band = nullptr, *keyedBand = nullptr;
    std::unique_ptr<SideChainSourceChooser> chooser;
    MenuRecorder menus;
};
} // namespace

TEST_F (SideChainSourceChooserTest, TheMenuOffersWhatTheLinksAndChannelsAllow)
{
    struct Case
    {
        const char* what;
        bool withParent;
        int inputs;
        juce::StringArray expected;
    };

    // The external input appears when there are more inputs than outputs, 4 against 2, and other
    // EQs appear once own has a parent. "none" is there in each case.
    const Case cases[] = {
        { "no parent, as many inputs as outputs", false, 2, { "none" } },
        { "no parent, more inputs", false, 4, { "external", "none" } },
        { "a parent, more inputs", true, 4, { free->getName(), keyed->getName(), parent->getName(), "external", "none" } },
    };

    for (const auto& c : cases)
    {
        // Each case sets both the parent and the channels, so nothing carries over from the case
        // before.
        own->setParent (c.withParent ? parent.get() : nullptr);
        own->setChannelCounts (c.inputs, 2);
        open();
        EXPECT_EQ (menus.texts(), c.expected) << c.what;
    }

    // The last case: an EQ keyed from this one, or above it, would make a loop.
    EXPECT_FALSE (menus.find (keyed->getName())->enabled);
    EXPECT_FALSE (menus.find (parent->getName())->enabled);
    EXPECT_TRUE (menus.find (free->getName())->enabled);
    EXPECT_EQ (menus.find (free->getName())->id, 4) << "its registry index + 1";
    EXPECT_TRUE (menus.find ("none")->ticked);
    // EQs get their index + 1, so their ids stay below the two fixed ones, 1000 and 1001, while
    // fewer than 1000 EQs are registered.
    EXPECT_EQ (menus.find ("external")->id, 1001);
    EXPECT_EQ (menus.find ("none")->id, 1000);
}

TEST_F (SideChainSourceChooserTest, ChoicesSetTheBandAndTheTextFollows)
{
    own->setParent (parent.get());
    own->setChannelCounts (4, 2);

    menus.choose (free->getName());
    open();
    EXPECT_EQ (band->getSideChainSourceName(), free->getName());
    EXPECT_EQ (chooser->getText(), free->getName());

    menus.choose ("external");
    open();
    EXPECT_TRUE (band->usesExternalSideChain());
    EXPECT_EQ (chooser->getText(), free->getName()) << "the name stays";

    // With no answer the menu is only recorded, so the ticks can be read without changing the
    // band. A name and the external input can be ticked together because the band keeps them
    // apart; "none" clears both.
    menus.answer = nullptr;
    open();
    EXPECT_TRUE (menus.find (free->getName())->ticked);
    EXPECT_TRUE (menus.find ("external")->ticked);

    menus.choose ("none");
    open();
    EXPECT_EQ (band->getSideChainSourceName(), "");
    EXPECT_FALSE (band->usesExternalSideChain());
    EXPECT_EQ (chooser->getText(), "-");
}

TEST_F (SideChainSourceChooserTest, AVanishedSourceShowsADashAndNoneClearsIt)
{
    auto gone = std::make_unique<EQScenes> (true);
    band->setSideChainSourceName (gone->getName());
    // Called directly to update the text at once, without waiting for a change message to be
    // delivered.
    chooser->changeListenerCallback (nullptr);
    EXPECT_EQ (chooser->getText(), gone->getName());

    const auto name = gone->getName();
    gone.reset();
    chooser->changeListenerCallback (nullptr);
    EXPECT_EQ (chooser->getText(), "-");

    menus.choose ("none");
    open();
    EXPECT_EQ (band->getSideChainSourceName(), "");
    EXPECT_TRUE (menus.find ("none")->ticked) << "nothing resolvable";
    juce::ignoreUnused (name);
}

TEST_F (SideChainSourceChooserTest, WhatGoesWhileTheMenuIsOpenIsNotApplied)
{
    own->setParent (parent.get());
    auto leaving = std::make_unique<EQScenes> (true);
    const auto name = leaving->getName();

    // The chosen EQ leaves the registry while the menu is open.
    menus.answer = [&]
    {
        // The id is read while the entry's EQ still exists and returned after it has gone, so the
        // chooser receives an id whose EQ can no longer be found.
        const int id = menus.find (name)->id;
        leaving.reset();
        return id;
    };
    open();
    EXPECT_EQ (band->getSideChainSourceName(), "");

    // The chooser itself goes while its menu is open.
    menus.answer = [&]
    {
        // From here chooser is null and the click that opened the menu is still in progress. The
        // band belongs to own, so it can still be read afterwards.
        chooser.reset();
        return menus.find (parent->getName())->id;
    };
    open();
    EXPECT_EQ (band->getSideChainSourceName(), "");
}

TEST_F (SideChainSourceChooserTest, ADisabledChooserOpensNoMenu)
{
    band->getRatioParameter().setValue (0.0, nullptr, {}, true);
    // The enabled state is set by hand from the band, as the test has no owner around the chooser
    // to do it.
    chooser->setEnabled (band->isDynamicActive());
    open();
    EXPECT_EQ (menus.shown, 0);
}
