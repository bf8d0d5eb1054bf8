/*
 * Checks a pair of EQ views, one before and one after, that share one settings object: how they
 * name and register their analysers, what audio they receive and how they are stored as XML. Most
 * tests build a FennoxIO, act on it and read the result back through its pre view, post view or
 * settings. The registries returned by AnalyzerList::getForName are shared by name between pairs,
 * so what one living pair registers is visible to another. For that reason the XML tests control
 * lifetimes with inner scopes: a stored analyser id can be taken over after its first owner is
 * gone, but not while that owner lives.
 */
#include "framework/model/EditorServices.h"
#include "modules/analyser/StereoAnalyzerReference.h"
#include "modules/eq/FennoxIO.h"

#include "support/AllocationCounter.h"
#include "support/CapturingLogger.h"
#include "support/MessageLoopFixture.h"
#include "support/NamedPropertyRows.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** The newest n frames the analyser holds. */
std::vector<TwoLane> newestFrames (StereoAnalyzer& analyser, int n)
{
    // The vector is sized before the copy because copyFrames writes through a bare pointer and is
    // told to write n frames.
    std::vector<TwoLane> frames ((size_t) n);
    // The start is an absolute frame position, counted from the first frame written. With 900
    // frames written and n at 700 the copy starts at 200, so n must not exceed what has been
    // written.
    analyser.copyFrames (analyser.getFramesWritten() - n, n, frames.data());
    return frames;
}

/** left, right, mid, side, all of an entry's switches. */
juce::String chosen (AnalyserReference* entry)
{
    // The text stays empty for a null entry or one that is not a StereoAnalyzerReference, as the
    // cast gives null for both. A missing master entry thus fails a comparison with "00100"
    // instead of crashing the test.
    juce::String text;

    if (auto* s = dynamic_cast<StereoAnalyzerReference*> (entry))
        for (auto* p : s->getSwitchParameters().getSwitches())
            text << (p->isOn() ? "1" : "0");

    return text;
}

bool holds (AnalyzerList* registry, Analyser& analyser)
{
    // A negative index means the analyser is not listed. The null check comes first, so a missing
    // registry counts as not holding it.
    return registry != nullptr && registry->indexOf (&analyser) >= 0;
}

class FennoxTest : public vrakt::test::MessageLoopTest
{
};

// Without the editor layer both the pair and a single view must answer createEditor with null. The
// pair lists the order row beside refreshRate, while the post view lists refreshRate alone.
TEST_F (FennoxTest, RowsOfTheSharedSettingsAndNoEditorBeforeTheEditorLayer)
{
    FennoxIO views;
    EXPECT_EQ (views.createEditor(), nullptr);
    EXPECT_EQ (views.getPreView().createEditor(), nullptr);

    const vrakt::test::NamedPropertyRows rows;
    EXPECT_EQ (vrakt::test::NamedPropertyRows::namesOf (views.getPropertyComponents()), juce::StringArray ({ "refreshRate", "order" }));
    EXPECT_EQ (vrakt::test::NamedPropertyRows::namesOf (views.getPostView().getPropertyComponents()), juce::StringArray ({ "refreshRate" }));
}

TEST_F (FennoxTest, APairHasPreThenPostAndThePostViewShowsItsOwnMid)
{
    FennoxIO views;
    auto& pre = views.getPreView();
    auto& post = views.getPostView();

    EXPECT_EQ (pre.getTagName(), "prefennox");
    EXPECT_EQ (post.getTagName(), "postfennox");
    EXPECT_EQ (views.getTagName(), "fennoxio");
    EXPECT_EQ (pre.getRegistry(), AnalyzerList::getForName ("pre"));
    EXPECT_EQ (post.getRegistry(), AnalyzerList::getForName ("post"));
    // This compares addresses, not text: the view must hand out the very name object of the shared
    // settings, so that a rename there is a rename here.
    EXPECT_EQ (pre.getInstanceNameObject(), &views.getFennoxSettings().getInstanceName());

    // No view registers under the empty name, so every pair starts as the first instance.
    EXPECT_EQ (views.getFennoxSettings().getInstanceName().getName(), "instance-1");
    EXPECT_EQ (pre.getAnalyser().getNameHolder()->getName(), "instance-1");

    // The third of the five switches is mid, so "00100" means the post view's own entry shows mid
    // alone, while the pre view's entry starts with everything off.
    EXPECT_EQ (chosen (post.getReferences().getMasterReference()), "00100");
    EXPECT_EQ (chosen (pre.getReferences().getMasterReference()), "00000");

    // One call on the pair has to reach three places: the shared settings and the analysers of
    // both views.
    views.setSampleRate (96000.0);
    EXPECT_EQ (views.getFennoxSettings().getAnalyserSettings().getSampleRate(), 96000.0);
    EXPECT_EQ (pre.getAnalyser().getSampleRate(), 96000.0);
    EXPECT_EQ (post.getAnalyser().getSampleRate(), 96000.0);
}

TEST_F (FennoxTest, ViewsOfOneNameShareARegistryAndLeaveItWhenDeleted)
{
    // The first pair sits on the heap so that it can be deleted in mid-test while the second one
    // is still alive.
    auto a = std::make_unique<FennoxIO>();
    FennoxIO b;
    auto* pres = AnalyzerList::getForName ("pre");

    EXPECT_TRUE (holds (pres, a->getPreView().getAnalyser()));
    EXPECT_TRUE (holds (pres, b.getPreView().getAnalyser()));
    EXPECT_FALSE (holds (pres, a->getPostView().getAnalyser()));
    EXPECT_FALSE (holds (AnalyzerList::getForName ("post"), b.getPreView().getAnalyser()));

    // What a view's references can add is what its registry holds: the other "pre", never a "post".
    EXPECT_EQ (a->getPreView().getReferences().getRegistry(), b.getPreView().getReferences().getRegistry());
    EXPECT_NE (a->getPreView().getReferences().getRegistry(), a->getPostView().getReferences().getRegistry());

    // The address is taken before the reset because the view cannot be asked for it afterwards.
    // From then on it serves as a value to search for and is not dereferenced here.
    auto* gone = &a->getPreView().getAnalyser();
    a.reset();
    EXPECT_EQ (pres->indexOf (gone), -1);
}

// The analyser is still listed when its registry is deleted, and being a local it is destroyed
// after both registries. Its destructor therefore has to cope with a registry that went first.
TEST_F (FennoxTest, ARegistryDeletedAtShutdownIsMadeAgainEmpty)
{
    auto* first = AnalyzerList::getForName ("shut");
    AnalyserSettings settings;
    StereoAnalyzer analyser (settings);
    first->addAnalyser (&analyser);
    EXPECT_EQ (AnalyzerList::getForName ("shut"), first);

    delete first;
    // The new pointer is not compared with the old one, since an allocator may hand out the same
    // address again. Being empty is what shows that the registry is new.
    auto* again = AnalyzerList::getForName ("shut");
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getNumAnalysers(), 0);
    // Deleting the second registry as well keeps this test from leaving one behind under the name
    // "shut".
    delete again;
}

TEST_F (FennoxTest, TheFeedPairsChannelOneWithChannelZeroAndCopiesOnly)
{
    FennoxIO views;
    auto& pre = views.getPreView();
    // A prepared size of 256 makes the 700-frame case take three pieces, of 256, 256 and 188
    // frames, while the 100-frame cases fit in one.
    pre.prepare (256);

    struct Case
    {
        int channels, frames;
    };

    // Past the prepared size the block goes in pieces.
    for (const auto c : { Case { 1, 100 }, Case { 2, 100 }, Case { 2, 700 } })
    {
        juce::AudioBuffer<float> block (c.channels, c.frames);

        // Both channels are ramps, held 0.5 apart: at frame 100 channel 0 has 0.1 and channel 1
        // has -0.4. A swapped lane or a shifted frame therefore gives a different number.
        for (int i = 0; i < c.frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                block.setSample (ch, i, (float) (ch == 0 ? 0.001 * i : -0.5 + 0.001 * i));

        {
            // The counter lives in its own scope around the push, so the allocations for the block
            // above and the vector below are not counted.
            const vrakt::test::ScopedAllocationCounter counter;
            pre.pushAudio (block);
            EXPECT_EQ (counter.getCount(), 0u) << c.channels << " " << c.frames;
        }

        const auto frames = newestFrames (pre.getAnalyser(), c.frames);
        // Lane 0 takes channel 1 when there is one. A mono block has no second channel, so channel
        // 0 is expected in both lanes.
        const int first = c.channels > 1 ? 1 : 0;

        // A step of 37 still visits each piece of the long block: frames 0 to 222 lie in the
        // first, 259 to 481 in the second and 518 to 666 in the third.
        for (int i = 0; i < c.frames; i += 37)
        {
            // Exact equality is right here, because widening a float to a double loses nothing.
            EXPECT_EQ (frames[(size_t) i].lane0(), (double) block.getSample (first, i)) << c.channels << " " << i;
            EXPECT_EQ (frames[(size_t) i].lane1(), (double) block.getSample (0, i)) << c.channels << " " << i;
        }
    }
}

TEST_F (FennoxTest, BothViewsAndTheSettingsRoundTripThroughXml)
{
    juce::XmlElement parent ("parent");
    // The ids are kept as text outside the scope below, because the views that own them are
    // destroyed before the copy is read. That frees the ids, so the copy can take them over
    // unchanged; a living owner would force fresh ones.
    juce::String preId, postId;
    {
        FennoxIO views;
        views.getFennoxSettings().getInstanceName().setName ("drums", false);
        views.getFennoxSettings().getAnalyserSettings().order.setValue (12.0, nullptr, {}, true);
        views.getPreView().getAnalyser().getSwitches().left.setValue (1.0, nullptr, {}, true);
        preId = views.getPreView().getAnalyser().getId().toString();
        postId = views.getPostView().getAnalyser().getId().toString();
        views.writeXmlElement (parent, 0);
    }

    auto* e = parent.getChildByName ("fennoxio");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getStringAttribute ("type"), "fennoxio");
    EXPECT_EQ (e->getStringAttribute ("name"), "drums");
    ASSERT_NE (e->getChildByName ("prefennox"), nullptr);
    ASSERT_NE (e->getChildByName ("postfennox"), nullptr);
    juce::StringArray views;

    // Gathering the tags checks order and number at once: pre comes before post, and neither
    // appears twice.
    for (auto* child : e->getChildIterator())
        if (child->getTagName().endsWith ("fennox"))
            views.add (child->getTagName());

    EXPECT_EQ (views, juce::StringArray ({ "prefennox", "postfennox" }));
    // Both views store the same type, "fennox"; which of the two an element belongs to is told by
    // its tag.
    EXPECT_EQ (e->getChildByName ("prefennox")->getStringAttribute ("type"), "fennox");
    EXPECT_TRUE (e->getChildByName ("prefennox")->hasAttribute ("bgimage"));

    FennoxIO copy;
    copy.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (copy.getFennoxSettings().getInstanceName().getName(), "drums");
    EXPECT_EQ (copy.getFennoxSettings().getAnalyserSettings().order.getValue(), 12.0);
    EXPECT_TRUE (copy.getPreView().getAnalyser().getSwitches().left.isOn());
    EXPECT_EQ (copy.getPreView().getAnalyser().getId().toString(), preId);
    EXPECT_EQ (copy.getPostView().getAnalyser().getId().toString(), postId);
    EXPECT_EQ (chosen (copy.getPostView().getReferences().getMasterReference()), "00100");
}

TEST_F (FennoxTest, AStoredIdAnotherViewHoldsGivesAFreshOne)
{
    // The holder stays alive for the whole test, so the ids it wrote are still taken when the
    // reader meets them.
    FennoxIO holder;
    juce::XmlElement parent ("parent");
    holder.writeXmlElement (parent, 0);

    FennoxIO reader;
    reader.readXmlElement (parent, 0, nullptr);
    EXPECT_NE (reader.getPreView().getAnalyser().getId(), holder.getPreView().getAnalyser().getId());
    EXPECT_NE (reader.getPostView().getAnalyser().getId(), holder.getPostView().getAnalyser().getId());
    EXPECT_TRUE (holds (AnalyzerList::getForName ("pre"), reader.getPreView().getAnalyser()));

    // The stored entries of its own analyser follow it: no entry stands for the holder's.
    for (auto* view : { &reader.getPreView(), &reader.getPostView() })
    {
        auto& refs = view->getReferences();
        // A count of one shows that the stored entry was moved to the fresh id. Had it kept the
        // old id, it would stand beside the view's own entry or point at the holder's analyser.
        EXPECT_EQ (refs.getNumReferences(), 1) << view->getViewName();
        EXPECT_EQ (refs.getMasterReference()->getAnalyser(), &view->getAnalyser()) << view->getViewName();
    }

    EXPECT_EQ (chosen (reader.getPostView().getReferences().getMasterReference()), "00100");

    // Written back, no entry names the holder's analysers.
    juce::XmlElement written ("parent");
    reader.writeXmlElement (written, 0);
    const juce::Uuid holderIds[] { holder.getPreView().getAnalyser().getId(), holder.getPostView().getAnalyser().getId() };
    int refs = 0;
    // The visitor has to call itself to reach nested elements, which a lambda held in auto cannot
    // do by name, hence the std::function captured by reference.
    std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e)
    {
        if (e.hasTagName ("ref"))
        {
            ++refs;
            const juce::Uuid id (e.getStringAttribute ("id"));
            EXPECT_TRUE (id != holderIds[0] && id != holderIds[1]) << e.toString();
        }

        for (auto* child : e.getChildIterator())
            visit (*child);
    };
    visit (written);

    // Without this the walk would also pass if no "ref" element had been written. Two is the
    // least, one for each view's own entry.
    EXPECT_GE (refs, 2);
}

TEST_F (FennoxTest, BadInputKeepsTheRestAndTheDefaults)
{
    const auto missingImage = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-image.png").getFullPathName();
    // The running test program is a file sure to exist that is not a picture, which sets it apart
    // from the path that names nothing.
    const auto notAnImage = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    struct Case
    {
        const char* name;
        std::function<void (juce::XmlElement&)> spoil;
        // These are the values expected after reading. The source stores order 11 and refreshRate
        // 33, so a row with one of those expects the stored value to survive.
        double order, refreshRate;
        const char* logged;
    };

    // Changes the value of the named parameter among the element's direct children and leaves the
    // others alone, so each case spoils one setting.
    auto setParameter = [] (juce::XmlElement& e, const char* name, const char* value)
    {
        for (auto* p : e.getChildWithTagNameIterator ("parameter"))
            if (p->compareAttribute ("name", name))
                p->setAttribute ("value", value);
    };

    // A bad order reads as 14 and a bad refreshRate as 20, neither of which was stored, while the
    // other setting keeps its stored value. The two cases with spoiled views expect 11 and 33, as
    // damage to a view must not reach the shared settings.
    const Case cases[] = {
        { "order_99", [&] (juce::XmlElement& e)
          { setParameter (e, "order", "99"); },
          14.0,
          33.0,
          "order=99" },
        { "order_nan", [&] (juce::XmlElement& e)
          { setParameter (e, "order", "nan"); },
          14.0,
          33.0,
          "order=nan" },
        { "refresh_text", [&] (juce::XmlElement& e)
          { setParameter (e, "refreshRate", "fast"); },
          11.0,
          20.0,
          "refreshRate=fast" },
        { "missing_views", [] (juce::XmlElement& e)
          { e.deleteAllChildElementsWithTagName ("prefennox");
            e.deleteAllChildElementsWithTagName ("postfennox"); },
          11.0,
          33.0,
          nullptr },
        { "malformed_views", [] (juce::XmlElement& e)
          { for (auto* v : { e.getChildByName ("prefennox"), e.getChildByName ("postfennox") })
            {
                // The element stays in place but loses its children, gets an id that cannot be
                // parsed and gains a child with a bad attribute. The view must still register and
                // show mid.
                v->deleteAllChildElements();
                v->setAttribute ("id", "not an id");
                v->createNewChildElement ("preanalyser")->setAttribute ("order", "x");
            } },
          11.0,
          33.0,
          nullptr },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement parent ("parent");
        {
            // The source is gone before the reader is made, so its ids are free and the spoiled
            // input is the one thing under test.
            FennoxIO source;
            source.getFennoxSettings().getAnalyserSettings().order.setValue (11.0, nullptr, {}, true);
            source.getFennoxSettings().getAnalyserSettings().refreshRate.setValue (33.0, nullptr, {}, true);
            source.getFennoxSettings().getInstanceName().setName ("kept", false);
            source.writeXmlElement (parent, 0);
        }

        c.spoil (*parent.getChildByName ("fennoxio"));
        // Capturing starts after the source has been written and spoiled, so the single line
        // expected below comes from the reader.
        const vrakt::test::CapturingLogger log;
        FennoxIO reader;
        reader.readXmlElement (parent, 0, nullptr);

        auto& s = reader.getFennoxSettings().getAnalyserSettings();
        EXPECT_EQ (s.order.getValue(), c.order) << c.name;
        EXPECT_EQ (s.refreshRate.getValue(), c.refreshRate) << c.name;
        EXPECT_EQ (reader.getFennoxSettings().getInstanceName().getName(), "kept") << c.name;
        EXPECT_TRUE (holds (AnalyzerList::getForName ("pre"), reader.getPreView().getAnalyser())) << c.name;
        EXPECT_EQ (chosen (reader.getPostView().getReferences().getMasterReference()), "00100") << c.name;

        // A null entry makes no claim about the log; it does not demand that the log be empty.
        if (c.logged != nullptr)
        {
            EXPECT_TRUE (log.contains (c.logged)) << c.name;
            EXPECT_EQ (log.lines.size(), 1) << c.name;
        }
    }

    // An image path is written back as read, whether or not a picture is there.
    for (const auto& path : { missingImage, notAnImage, juce::String ("relative/path.png") })
    {
        juce::XmlElement parent ("parent");
        {
            FennoxIO source;
            source.writeXmlElement (parent, 0);
        }
        // The path is put straight into the XML, past any setter, so the test covers what reading
        // does with it.
        parent.getChildByName ("fennoxio")->getChildByName ("prefennox")->setAttribute ("bgimage", path);

        FennoxIO reader;
        reader.readXmlElement (parent, 0, nullptr);
        EXPECT_EQ (reader.getPreView().getBackgroundImagePath(), path);

        juce::XmlElement written ("written");
        reader.writeXmlElement (written, 0);
        EXPECT_EQ (written.getChildByName ("fennoxio")->getChildByName ("prefennox")->getStringAttribute ("bgimage"), path);
    }
}
} // namespace
