/*
 * Drives sets of five channel switches through clicks with scripted modifier keys and checks which
 * switches end up on, what follower sets copy, what a written and re-read element restores, and
 * what listening does to an audio block. The switch tests put a set into a known state with
 * setValues, send one click, and compare all five values at once. The render tests instead pick a
 * channel, by the switches or by a forced number, and compare samples or levels. Radio logic and
 * copying take effect inside the click itself, so values are read straight after it; only change
 * notifications need the message queue pumped.
 */
#include "modules/analyser/ChannelSwitches.h"

#include "framework/model/ModifierKeysSource.h"
#include "support/AllocationCounter.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace
{
/** left, right, mid, side, all */
using SwitchValues = std::array<int, 5>;

// Reads the five switches in the order of getSwitches, so the arrays in the test tables depend on
// that order being left, right, mid, side, all. NamesItsSwitchesAndElementAfterThePrefix pins it.
SwitchValues valuesOf (const ChannelSwitches& set)
{
    SwitchValues v {};
    const auto switches = set.getSwitches();

    for (int i = 0; i < 5; ++i)
        v[(size_t) i] = switches[i]->isOn() ? 1 : 0;

    return v;
}

/** Puts the switches into a state without any radio logic (radio mode off, no keys). */
void setValues (ChannelSwitches& set, const SwitchValues& v)
{
    if (set.isAlwaysRadio())
    {
        // A radio set can only be given its state through its element.
        juce::XmlElement e ("e");
        // Writing first gives an element with every parameter at its current value. Only the five
        // switch values are then replaced, matched by name, so radioMode, followMaster and msRatio
        // come back from the read unchanged.
        set.writeAttributes (e, 0);
        for (int i = 0; i < 5; ++i)
            for (auto* p : e.getChildWithTagNameIterator ("parameter"))
                if (p->getStringAttribute ("name") == set.getSwitches()[i]->getName())
                    p->setAttribute ("value", v[(size_t) i]);
        set.readAttributes (e, 0, nullptr);
        return;
    }

    // A held Shift would invert radio mode for these writes, so the keys are forced to none for
    // the whole function.
    const ModifierKeysSource::ScopedOverride noKeys ({});
    // Radio mode is switched off while the five values go in one by one; otherwise each write
    // would change the others and a state such as { 0, 1, 0, 1, 0 } could not be built. The old
    // mode is put back at the end.
    const double radio = set.radioMode.getValue();
    set.radioMode.setValue (0.0, nullptr, {}, true);

    for (int i = 0; i < 5; ++i)
        set.getSwitches()[i]->setValue (v[(size_t) i], nullptr, {}, true);

    set.radioMode.setValue (radio, nullptr, {}, true);
}

// Sets one switch while the given keys count as held. The override lives until the function
// returns, so the radio logic and the copying to followers, which run inside setValue, both see
// the keys.
void click (ChannelSwitches& set, const juce::String& channel, double value, juce::ModifierKeys keys = {})
{
    const ModifierKeysSource::ScopedOverride held (keys);
    set.getSwitch (channel)->setValue (value, nullptr, {}, true);
}

const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
} // namespace

class ChannelSwitchesTest : public vrakt::test::MessageLoopTest
{
};

TEST_F (ChannelSwitchesTest, NamesItsSwitchesAndElementAfterThePrefix)
{
    // The second argument is the starting value of all five switches, the third makes the set
    // radio from the start. Hence this set begins all off with radioMode on, while the "view" set
    // below begins all on.
    ChannelSwitches listen ("listen", false, true);

    juce::StringArray names;
    for (auto* s : listen.getSwitches())
        names.add (s->getName());

    EXPECT_EQ (names, juce::StringArray ({ "listenleft", "listenright", "listenmid", "listenside", "listenall" }));
    EXPECT_EQ (listen.getSwitch ("mid"), &listen.mid);
    // The lookup takes the bare channel name; the full parameter name with its prefix finds
    // nothing and gives a null pointer.
    EXPECT_EQ (listen.getSwitch ("listenmid"), nullptr);
    EXPECT_EQ (listen.getTagName(), "listenchannelswitches");
    EXPECT_EQ (listen.getTypeName(), "channelswitches");
    // The ratio's name carries no prefix, unlike the names of the switches.
    EXPECT_EQ (listen.msRatio.getName(), "msRatio");
    EXPECT_EQ (listen.all.getIconName(), "c_all");
    EXPECT_TRUE (listen.radioMode.isOn());
    EXPECT_FALSE (listen.followMaster.isOn());
    EXPECT_EQ (valuesOf (listen), (SwitchValues { 0, 0, 0, 0, 0 }));
    EXPECT_EQ (valuesOf (ChannelSwitches ("view", true, false)), (SwitchValues { 1, 1, 1, 1, 1 }));
}

TEST_F (ChannelSwitchesTest, RadioLogic)
{
    // One click on a fresh set: "on" and "radio" go to the constructor, "before" is the state
    // ahead of the click and "after" the state it must leave.
    struct Case
    {
        const char* what;
        bool on, radio;
        double radioMode;
        SwitchValues before;
        juce::ModifierKeys keys;
        const char* channel;
        double value;
        SwitchValues after;
    };

    // A set that is always radio keeps one switch on, so turning mid off there puts it back. A
    // "view" set in radio mode toggles instead: from { 1, 0, 0, 0, 0 } a click that turns left off
    // gives all five on, and the same click from all on gives { 1, 0, 0, 0, 0 } again. Shift
    // inverts the mode for one click in a "view" set only.
    const Case cases[] = {
        { "listen: mid on leaves only mid", false, true, 1, { 0, 0, 0, 0, 0 }, {}, "mid", 1, { 0, 0, 1, 0, 0 } },
        { "listen: mid off turns it back on", false, true, 1, { 0, 0, 1, 0, 0 }, {}, "mid", 0, { 0, 0, 1, 0, 0 } },
        { "listen: Shift does not free a radio set", false, true, 1, { 0, 0, 1, 0, 0 }, shift, "left", 1, { 1, 0, 0, 0, 0 } },
        { "view: without radio the others stay", true, false, 0, { 0, 1, 1, 1, 1 }, {}, "left", 1, { 1, 1, 1, 1, 1 } },
        { "view: Shift makes it radio", true, false, 0, { 0, 1, 1, 1, 1 }, shift, "left", 1, { 1, 0, 0, 0, 0 } },
        { "view: Shift turns radio off", true, false, 1, { 0, 1, 1, 1, 1 }, shift, "left", 1, { 1, 1, 1, 1, 1 } },
        { "view radio: clicking the one on turns all on", true, false, 1, { 1, 0, 0, 0, 0 }, {}, "left", 0, { 1, 1, 1, 1, 1 } },
        { "view radio: clicking it again leaves it alone", true, false, 1, { 1, 1, 1, 1, 1 }, {}, "left", 0, { 1, 0, 0, 0, 0 } },
        { "view radio: another on leaves only it", true, false, 1, { 1, 0, 0, 0, 0 }, {}, "side", 1, { 0, 0, 0, 1, 0 } },
    };

    for (const auto& c : cases)
    {
        ChannelSwitches set (c.on ? "view" : "listen", c.on, c.radio);
        // The mode has to be set before setValues, which saves the mode it finds and restores it
        // after writing the switches.
        set.radioMode.setValue (c.radioMode, nullptr, {}, true);
        setValues (set, c.before);
        // Confirms the starting state, so that a failure below can only come from the click.
        ASSERT_EQ (valuesOf (set), c.before) << c.what;

        click (set, c.channel, c.value, c.keys);
        EXPECT_EQ (valuesOf (set), c.after) << c.what;
    }
}

TEST_F (ChannelSwitchesTest, FollowersCopyTheMasterAsFollowMasterAndAltSay)
{
    // The followers copy when exactly one of followMaster and Alt is active: Alt inverts the
    // setting for the length of a click.
    struct Case
    {
        const char* what;
        bool followMaster;
        juce::ModifierKeys keys;
        bool copies;
    };

    const Case cases[] = {
        { "followMaster on", true, {}, true },
        { "followMaster on, Alt held", true, alt, false },
        { "followMaster off", false, {}, false },
        { "followMaster off, Alt held", false, alt, true },
    };

    for (const auto& c : cases)
    {
        ChannelSwitches master ("view", true, false), follower ("ref", false, false), gone ("ref", false, false);
        master.radioMode.setValue (1.0, nullptr, {}, true);
        master.followMaster.setValue (c.followMaster ? 1.0 : 0.0, nullptr, {}, true);
        setValues (master, { 1, 0, 0, 0, 0 });
        // Two switches on is a state that a radio click does not leave behind. If the radio logic
        // ran on the follower, or the master's values reached it, this pattern would be lost.
        setValues (follower, { 0, 1, 0, 1, 0 });

        master.addFollower (&follower);
        // Adding the same follower again must not make it hear a click twice; the count of 1 below
        // depends on that.
        master.addFollower (&follower);
        {
            // This follower is destroyed while still registered, so the click below has to get
            // past an entry whose object no longer exists.
            ChannelSwitches dead ("ref", false, false);
            master.addFollower (&dead);
        }
        master.addFollower (nullptr);

        // Change messages from the setup are still queued. They are delivered before the counter
        // exists, so that it counts the click alone.
        vrakt::test::pumpPendingMessages();
        vrakt::test::ChangeCounter heard (follower);

        click (master, "mid", 1.0, c.keys);
        EXPECT_EQ (valuesOf (master), (SwitchValues { 0, 0, 1, 0, 0 })) << c.what;
        EXPECT_EQ (valuesOf (follower), c.copies ? (SwitchValues { 0, 0, 1, 0, 0 }) : (SwitchValues { 0, 1, 0, 1, 0 })) << c.what;

        // Each follower is told once per click, copied or not; the radio logic never ran on it.
        vrakt::test::pumpPendingMessages();
        EXPECT_EQ (heard.count, 1) << c.what;
    }

    // A radio follower only gets "all" when the master turns everything on.
    ChannelSwitches view ("view", true, false), listen ("listen", false, true);
    // Both radioMode and followMaster are needed here: the followers are reached only by a radio
    // click that is set to copy.
    view.radioMode.setValue (1.0, nullptr, {}, true);
    view.followMaster.setValue (1.0, nullptr, {}, true);
    setValues (view, { 0, 0, 1, 0, 0 });
    setValues (listen, { 0, 0, 0, 1, 0 });
    view.addFollower (&listen);

    // Mid is the only one on, so turning it off turns all five on in the view. The listening set
    // receives just "all" and keeps side, giving { 0, 0, 0, 1, 1 }; its own radio logic would have
    // cleared side.
    click (view, "mid", 0.0);
    EXPECT_EQ (valuesOf (view), (SwitchValues { 1, 1, 1, 1, 1 }));
    EXPECT_EQ (valuesOf (listen), (SwitchValues { 0, 0, 0, 1, 1 }));

    // Without radio the followers are left alone.
    view.radioMode.setValue (0.0, nullptr, {}, true);
    // followMaster is still on, so radio mode being off is what keeps this click from the
    // follower.
    click (view, "left", 0.0);
    EXPECT_EQ (valuesOf (listen), (SwitchValues { 0, 0, 0, 1, 1 }));
}

TEST_F (ChannelSwitchesTest, ReadingRestoresTheEightValuesWithoutRadioLogicOrFollowers)
{
    ChannelSwitches source ("proc", true, false);
    source.radioMode.setValue (1.0, nullptr, {}, true);
    source.followMaster.setValue (1.0, nullptr, {}, true);
    source.msRatio.setValue (-0.4, nullptr, {}, true);
    // Three switches on is neither "one" nor "all", so this state survives the read only if the
    // radio logic stays out of it.
    setValues (source, { 1, 0, 1, 1, 0 });

    juce::XmlElement parent ("parent");
    source.writeXmlElement (parent, 0);
    auto* element = parent.getChildByName ("procchannelswitches");
    ASSERT_NE (element, nullptr);

    juce::StringArray order;
    for (auto* p : element->getChildWithTagNameIterator ("parameter"))
        order.add (p->getStringAttribute ("name"));
    // The order in the element is pinned here. It differs from the order of getSwitches: "all"
    // comes first and the three settings follow the switches.
    EXPECT_EQ (order, juce::StringArray ({ "procall", "procmid", "procside", "procleft", "procright", "msRatio", "radioMode", "followMaster" }));

    // The copy starts all off, with a follower attached and both modes switched on before the
    // read, so any logic that ran during the read would show in the copy or in the follower.
    ChannelSwitches copy ("proc", false, false), follower ("ref", false, false);
    copy.addFollower (&follower);
    copy.followMaster.setValue (1.0, nullptr, {}, true);
    copy.radioMode.setValue (1.0, nullptr, {}, true);

    copy.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (copy.getId(), source.getId());
    EXPECT_EQ (valuesOf (copy), (SwitchValues { 1, 0, 1, 1, 0 }));
    EXPECT_EQ (copy.msRatio.getValue(), -0.4);
    EXPECT_TRUE (copy.radioMode.isOn());
    EXPECT_TRUE (copy.followMaster.isOn());
    EXPECT_EQ (valuesOf (follower), (SwitchValues { 0, 0, 0, 0, 0 }));

    // The radio logic is back once the read is over.
    click (copy, "right", 1.0);
    EXPECT_EQ (valuesOf (copy), (SwitchValues { 0, 1, 0, 0, 0 }));
    // The follower copies this click because the restored followMaster is on. Its prefix differs
    // from the master's, so channels are matched without it.
    EXPECT_EQ (valuesOf (follower), (SwitchValues { 0, 1, 0, 0, 0 }));

    // A stored ratio outside its range would scale the listened channel by more than 20 dB.
    element->getChildByAttribute ("name", "msRatio")->setAttribute ("value", 30.0);
    copy.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (copy.msRatio.getValue(), 1.0);
}

TEST_F (ChannelSwitchesTest, ChannelColours)
{
    // Indexes run in switch order from 0 to 4; anything outside, here 5 and -1, gives transparent
    // black.
    const std::pair<int, juce::uint32> colours[] = { { 0, 0xff5fdb76 }, { 1, 0xfffc9a9a }, { 2, 0xff589fff }, { 3, 0xfffef365 }, { 4, 0xffffffff }, { 5, 0 }, { -1, 0 } };

    for (auto [index, argb] : colours)
        EXPECT_EQ (ChannelSwitches::getChannelColour (index).getARGB(), argb) << index;
}

TEST_F (ChannelSwitchesTest, RendersTheListenedChannel)
{
    struct Case
    {
        const char* what;
        // -1 lets the switches decide, 0 passes the block unchanged, and 1 to 4 stand for left,
        // right, mid and side. These numbers are one higher than the switch indexes.
        int forced;
        SwitchValues on;
        float l, r;
    };

    // Left is 0.5 and right 0.25, so mid is their plain sum 0.75 and side their difference 0.25,
    // neither of them halved. The chosen channel goes to both outputs. With several switches on,
    // mid or side wins over left. All values are exact in binary, so they can be compared without
    // a tolerance.
    const Case cases[] = {
        { "forced mid", 3, { 0, 0, 0, 0, 0 }, 0.75f, 0.75f },
        { "forced side", 4, { 0, 0, 0, 0, 0 }, 0.25f, 0.25f },
        { "forced left", 1, { 0, 0, 0, 0, 0 }, 0.5f, 0.5f },
        { "forced right", 2, { 0, 0, 0, 0, 0 }, 0.25f, 0.25f },
        { "forced 0 passes", 0, { 0, 0, 1, 0, 0 }, 0.5f, 0.25f },
        { "forced wins over the switches", 1, { 0, 0, 0, 1, 0 }, 0.5f, 0.5f },
        { "side wins over left", -1, { 1, 0, 0, 1, 0 }, 0.25f, 0.25f },
        { "mid wins over left", -1, { 1, 1, 1, 0, 0 }, 0.75f, 0.75f },
        { "right", -1, { 0, 1, 0, 0, 1 }, 0.25f, 0.25f },
        { "all passes", -1, { 0, 0, 0, 0, 1 }, 0.5f, 0.25f },
        { "nothing passes", -1, { 0, 0, 0, 0, 0 }, 0.5f, 0.25f },
    };

    for (const auto& c : cases)
    {
        ChannelSwitches listen ("view", false, false);
        setValues (listen, c.on);
        listen.setForcedChannel (c.forced);

        juce::AudioBuffer<float> block (2, 16);
        for (int i = 0; i < 16; ++i)
        {
            block.setSample (0, i, 0.5f);
            block.setSample (1, i, 0.25f);
        }

        listen.renderListenChannel (block);
        EXPECT_EQ (block.getSample (0, 15), c.l) << c.what;
        EXPECT_EQ (block.getSample (1, 15), c.r) << c.what;
        // JUCE skips work on a buffer marked as cleared, so the mark must not be set on a block
        // that holds sound.
        EXPECT_FALSE (block.hasBeenCleared()) << c.what;
    }

    // A mono layout has one channel only, which stays as it is.
    ChannelSwitches listen ("listen", false, true);
    listen.setForcedChannel (4);
    juce::AudioBuffer<float> mono (1, 8);
    mono.clear();
    mono.setSample (0, 3, 0.5f);
    listen.renderListenChannel (mono);
    EXPECT_EQ (mono.getSample (0, 3), 0.5f);
    EXPECT_EQ (mono.getSample (0, 4), 0.0f);
}

TEST_F (ChannelSwitchesTest, TheRatioRaisesMidAndLowersSideByTwentyDecibels)
{
    // Renders one forced channel at a given ratio and returns the RMS level of the first output in
    // dB. The callers subtract the level at ratio 0, which removes the level of the test signal
    // and leaves the gain of the ratio alone.
    auto levelDb = [] (int forced, double ratio)
    {
        ChannelSwitches listen ("listen", false, true);
        listen.msRatio.setValue (ratio, nullptr, {}, true);
        listen.setForcedChannel (forced);

        juce::AudioBuffer<float> block (2, 4800);
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            // The two channels differ in frequency and level, so neither their sum nor their
            // difference cancels to silence.
            block.setSample (0, i, 0.3f * (float) std::sin (0.05 * i));
            block.setSample (1, i, 0.2f * (float) std::sin (0.031 * i + 1.0));
        }

        listen.renderListenChannel (block);
        return juce::Decibels::gainToDecibels ((double) block.getRMSLevel (0, 0, block.getNumSamples()));
    };

    EXPECT_NEAR (levelDb (3, 1.0) - levelDb (3, 0.0), 20.0, 0.01);
    EXPECT_NEAR (levelDb (4, 1.0) - levelDb (4, 0.0), -20.0, 0.01);
    // A negative ratio works the other way round: at -1 mid falls by 20 dB, a factor of 10.
    EXPECT_NEAR (levelDb (3, -1.0) - levelDb (3, 0.0), -20.0, 0.01);
}

TEST_F (ChannelSwitchesTest, RenderingAllocatesNothing)
{
    ChannelSwitches listen ("listen", false, true);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    // Has to come before the counter: for a radio set this builds an XML element, which allocates.
    setValues (listen, { 0, 0, 1, 0, 0 });

    const vrakt::test::ScopedAllocationCounter allocations;

    for (int i = 0; i < 1000; ++i)
    {
        // Runs through -1, 0, 1, 2, 3, 4 in turn, so the path by the switches, the plain pass and
        // the four forced channels are all counted.
        listen.setForcedChannel (i % 6 - 1);
        listen.renderListenChannel (block);
    }

    EXPECT_EQ (allocations.getCount(), 0u);
}

// Makes no claim about sample values. It passes when both threads get to the end, and is most
// telling under a tool that detects data races.
TEST_F (ChannelSwitchesTest, ConcurrentRenderWhileTheMessageThreadFlipsSwitches)
{
    ChannelSwitches listen ("listen", false, true);
    std::atomic<bool> running { true };

    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> block (2, 64);
                           block.clear();

                           while (running.load())
                               listen.renderListenChannel (block); });

    const ModifierKeysSource::ScopedOverride noKeys ({});
    const juce::String channels[] = { "left", "right", "mid", "side", "all" };

    for (int i = 0; i < 2000; ++i)
    {
        listen.getSwitch (channels[i % 5])->setValue (1.0, nullptr, {}, true);
        // Sweeps the ratio from -1.0 (i = 0) to 1.0 (i = 20) in steps of 0.1, then starts over.
        listen.msRatio.setValue ((i % 21 - 10) * 0.1, nullptr, {}, true);
        // Every seventh step forces mid; the others hand the choice back to the switches, so the
        // render thread keeps changing between both ways of choosing.
        listen.setForcedChannel (i % 7 == 0 ? 3 : -1);
    }

    // The flag must be cleared before the join, which waits for the render loop to see it.
    running = false;
    audio.join();
}
