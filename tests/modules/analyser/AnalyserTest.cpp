/*
 * Checks the analyser base class through a small concrete subclass: saving and restoring channels,
 * where the saved name comes from, colour parsing, buffer sizes and locking. Reading an element
 * replaces the channels, and a hook in createChannel() lets a test run code in the middle of that.
 * The analysers refer to the fixture's settings, which supply the transform size and the release,
 * so changing a parameter there affects every analyser in the test.
 */
#include "modules/analyser/Analyser.h"

#include "modules/analyser/ChannelSwitches.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** The least concrete analyser: no references or curves of its own. */
class TestAnalyser final : public Analyser
{
public:
    using Analyser::Analyser;

    AnalyserReference* createReference() override { return nullptr; }
    AnalyzerClient* getChannelCurve (int, AnalyserReference*) override { return nullptr; }
    juce::Colour getChannelColour (int index) const override { return ChannelSwitches::getChannelColour (index); }

    std::unique_ptr<AnalyserChannel> createChannel() override
    {
        // An empty std::function throws when called, and most tests leave the hook unset. It runs
        // before the channel is made, while the read is still under way.
        if (onCreateChannel)
            onCreateChannel();

        return Analyser::createChannel();
    }

    std::function<void()> onCreateChannel;
};

// An outside object with a name, which an analyser can use in place of its own.
struct Holder final : public SimpleNamableObject
{
};

AnalyserChannel* addChannel (Analyser& analyser, const juce::String& name, juce::Colour colour, bool muted, bool soloed)
{
    auto* channel = new AnalyserChannel (&analyser, colour);
    channel->setName (name);
    // Index -1 appends, so channels are saved in the order they were added: "right", the second,
    // is child 1.
    analyser.insertItem (channel, -1);
    channel->setMuted (muted);
    channel->setSoloed (soloed);
    return channel;
}
} // namespace

class AnalyserTest : public vrakt::test::MessageLoopTest
{
protected:
    vrakt::test::TempMakerFolders folders;
    AnalyserSettings settings;
};

TEST_F (AnalyserTest, WritesAndReadsItsInstanceNameIdAndChannels)
{
    TestAnalyser source (&settings);
    source.setXmlName ("pre");
    Holder sourceName;
    sourceName.setName ("Bus 3");
    source.setNameHolder (&sourceName);

    addChannel (source, "left", juce::Colour (0xff5fdb76), false, false);
    // Colours with a low or zero alpha check that all four bytes survive, not just red, green and
    // blue.
    addChannel (source, "right", juce::Colour (0x80fc9a9a), true, false);
    addChannel (source, "mid", juce::Colour (0x00000000), false, true);

    juce::XmlElement parent ("parent");
    source.writeXmlElement (parent, 0);

    auto* element = parent.getChildByName ("preanalyser");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "analyser");
    EXPECT_EQ (element->getStringAttribute ("id"), source.getId().toString());
    EXPECT_EQ (element->getStringAttribute ("instanceName"), "Bus 3");
    ASSERT_EQ (element->getNumChildElements(), 3);
    EXPECT_EQ (element->getChildElement (0)->getTagName(), "analyserchannel");
    EXPECT_EQ (element->getChildElement (0)->getStringAttribute ("type"), "analyserchannel");
    EXPECT_EQ (element->getChildElement (1)->getStringAttribute ("colour"), "80fc9a9a");

    TestAnalyser copy (&settings);
    copy.setXmlName ("pre");
    Holder copyName;
    copyName.setName ("old");
    copy.setNameHolder (&copyName);
    // This channel must be gone after the read: three channels are expected, not four.
    addChannel (copy, "stale", juce::Colours::red, false, false);

    copy.readXmlElement (parent, 0, nullptr);

    EXPECT_EQ (copyName.getName(), "Bus 3");
    // The ids of the analyser and its channels are taken over from the element, so source and copy
    // are equal in that too.
    EXPECT_EQ (copy.getId(), source.getId());
    ASSERT_EQ (copy.size(), 3);
    EXPECT_EQ (copy.getNumChannels(), 3);

    for (int i = 0; i < 3; ++i)
    {
        auto* a = source.getTypedItems()[i];
        auto* b = copy.getTypedItems()[i];
        EXPECT_EQ (b->getName(), a->getName());
        EXPECT_EQ (b->getId(), a->getId());
        EXPECT_EQ (b->isMuted(), a->isMuted()) << a->getName();
        EXPECT_EQ (b->isSoloed(), a->isSoloed()) << a->getName();
        EXPECT_EQ (b->getColour(), a->getColour()) << a->getName();
        // Restored channels must belong to the analyser that read them, not to the one that wrote
        // them.
        EXPECT_EQ (b->getAnalyser(), &copy);
    }

    // Only the soloed channel is switched on.
    EXPECT_FALSE (copy.getTypedItems()[0]->isSwitchedOn());
    EXPECT_TRUE (copy.getTypedItems()[2]->isSwitchedOn());

    // An element without the analyser's child changes nothing.
    copy.readXmlElement (juce::XmlElement ("other"), 0, nullptr);
    EXPECT_EQ (copy.size(), 3);
    EXPECT_EQ (copyName.getName(), "Bus 3");
}

TEST_F (AnalyserTest, WithoutALiveNameHolderTheAnalysersOwnNameStandsIn)
{
    TestAnalyser analyser (&settings);
    analyser.setName ("own");
    EXPECT_EQ (analyser.getNameHolder(), &analyser);

    {
        Holder holder;
        holder.setName ("holder");
        analyser.setNameHolder (&holder);
        EXPECT_EQ (analyser.getNameHolder(), &holder);
    }

    // The holder was destroyed at the end of the block. The analyser has to notice this and fall
    // back to itself rather than keep a dangling pointer.
    EXPECT_EQ (analyser.getNameHolder(), &analyser);

    juce::XmlElement parent ("parent");
    analyser.writeXmlElement (parent, 0);
    EXPECT_EQ (parent.getChildByName ("analyser")->getStringAttribute ("instanceName"), "own");

    // The name that is read goes to whatever getNameHolder() returns, which is now the analyser
    // itself.
    parent.getChildByName ("analyser")->setAttribute ("instanceName", "renamed");
    analyser.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (analyser.getName(), "renamed");
    EXPECT_EQ (Analyser::getListName(), "Tovu");
}

TEST_F (AnalyserTest, ColoursAreEightHexDigitsAndAnythingElseIsTransparentBlack)
{
    // Up to eight hex digits are read as one number, so "ff00" becomes 0000ff00, a green with
    // alpha 0. A prefix, a space, a ninth digit or any other letter makes the whole text count as
    // 0.
    const std::pair<const char*, juce::uint32> cases[] = {
        { "ff5fdb76", 0xff5fdb76 },
        { "80fc9a9a", 0x80fc9a9a },
        { "ff00", 0x0000ff00 },
        { "", 0 },
        { "red", 0 },
        { "0xff00ff00", 0 },
        { "ff5fdb761", 0 },
        { "ff 00", 0 },
    };

    TestAnalyser analyser (&settings);
    AnalyserChannel channel (&analyser, juce::Colours::white);

    // One channel is used for all rows. The empty text follows a row with a colour, so its 0 shows
    // that the old colour is replaced and not kept.
    for (auto [text, argb] : cases)
    {
        juce::XmlElement e ("analyserchannel");
        e.setAttribute ("colour", text);
        channel.readAttributes (e, 0, nullptr);
        EXPECT_EQ (channel.getColour().getARGB(), argb) << text;
    }

    channel.readAttributes (juce::XmlElement ("analyserchannel"), 0, nullptr);
    EXPECT_EQ (channel.getColour().getARGB(), 0u);
}

TEST_F (AnalyserTest, NewChannelsAreBlackWithABufferOfTheAnalysisSize)
{
    TestAnalyser analyser (&settings);
    // Set before the channel is made, as a channel takes its buffer size at that moment: 2^10 =
    // 1024.
    settings.order.setValue (10.0, nullptr, {}, true);

    auto* first = dynamic_cast<AnalyserChannel*> (analyser.addNewItem (nullptr));
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getColour(), juce::Colours::black);
    EXPECT_EQ (first->getBuffer().getNumChannels(), 1);
    EXPECT_EQ (first->getBuffer().getNumSamples(), 1024);
    // A magnitude of 0 over all samples shows that the new buffer is cleared.
    EXPECT_EQ (first->getBuffer().getMagnitude (0, 1024), 0.0f);
    EXPECT_EQ (first->getAnalyser(), &analyser);

    settings.order.setValue (12.0, nullptr, {}, true);
    // A channel keeps the buffer it was made with; only the next one gets 2^12 = 4096 samples. An
    // older buffer can therefore be shorter than getFftSize().
    EXPECT_EQ (first->getBuffer().getNumSamples(), 1024);
    EXPECT_EQ (dynamic_cast<AnalyserChannel*> (analyser.addNewItem (nullptr))->getBuffer().getNumSamples(), 4096);

    settings.release.setValue (0.5, nullptr, {}, true);
    EXPECT_DOUBLE_EQ (analyser.getReleaseFactor(), std::pow (0.5, 0.1));
    EXPECT_EQ (analyser.getFftSize(), 4096);
    EXPECT_EQ (analyser.getSettings(), &settings);

    // An unset rate is 0 here, whereas the settings report -1 for theirs.
    EXPECT_EQ (analyser.getSampleRate(), 0.0);
    analyser.setSampleRate (48000.0);
    EXPECT_EQ (analyser.getSampleRate(), 48000.0);
}

TEST_F (AnalyserTest, ChannelsAreRebuiltUnderTheLockThatReadersOfTheListTake)
{
    TestAnalyser source (&settings), analyser (&settings);
    addChannel (source, "a", juce::Colours::blue, false, false);
    addChannel (source, "b", juce::Colours::blue, false, false);

    juce::XmlElement parent ("parent");
    source.writeXmlElement (parent, 0);

    // A reader on another thread must not get the lock while channels are being made.
    int lockFreeDuringRead = 0;
    analyser.onCreateChannel = [&]
    {
        // The attempt needs a thread of its own: the lock is re-entrant, so the thread doing the
        // read would always get it. tryEnter() is used because a blocking enter() would wait for
        // the read while the read waits in join().
        std::thread reader ([&]
                            {
                                if (analyser.getLock().tryEnter())
                                {
                                    ++lockFreeDuringRead;
                                    analyser.getLock().exit();
                                } });
        // Joining inside the hook keeps the channel from being made until the attempt is over, and
        // lets the counter be a plain int.
        reader.join();
    };

    analyser.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (analyser.size(), 2);
    EXPECT_EQ (lockFreeDuringRead, 0);
}
