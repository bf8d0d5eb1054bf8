/*
 * Tests how objects save themselves to XML elements and read themselves back. Writing adds a child
 * whose tag is the XML name plus the type name in lower case, with type and id ahead of the
 * class's own attributes; reading looks for that tag in the parent and passes the child to
 * readAttributes, with the flags as load state. Copying uses the same attribute methods but leaves
 * the id to the class. The small classes at the top record what their readers saw, and the last
 * test pumps the message loop to count change messages.
 */
#include "framework/model/XmlAble.h"

#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

namespace
{
/** A persistent object with two attributes that records the load state its reader saw. */
class Gadget : public virtual XmlAble
{
    // Gives the class its type name, from which tag and type attribute follow in lower case:
    // "Gadget" becomes "gadget".
    VRAKT_XMLABLE (Gadget)

    explicit Gadget (const juce::String& xmlName = {})
        : XmlAble (xmlName)
    {
    }

    void writeAttributes (juce::XmlElement& e, int flags) const override
    {
        XmlAble::writeAttributes (e, flags);
        e.setAttribute ("gain", gain);
        e.setAttribute ("label", label);
    }

    void readAttributes (const juce::XmlElement& e, int flags, VraktHistory* history) override
    {
        XmlAble::readAttributes (e, flags, history);
        loadStateSeen = getLoadState();
        // The current value is the default, so an attribute that is not in the element leaves its
        // field alone.
        gain = e.getDoubleAttribute ("gain", gain);
        label = e.getStringAttribute ("label", label);

        // Thrown last, after the fields were set, to see what a failing reader leaves behind in
        // the load state.
        if (e.getBoolAttribute ("explode"))
            throw std::runtime_error ("bad roman format");
    }

    double gain = 0.5;
    juce::String label { "plain" };
    // -1 means that readAttributes has not run; no flags used here have that value.
    int loadStateSeen = -1;
};

/** A subclass with a type name of its own, whose attributes follow its base's. */
class BigGadget final : public Gadget
{
    VRAKT_XMLABLE (BigGadget)

    void writeAttributes (juce::XmlElement& e, int flags) const override
    {
        Gadget::writeAttributes (e, flags);
        e.setAttribute ("size", size);
    }

    void readAttributes (const juce::XmlElement& e, int flags, VraktHistory* history) override
    {
        Gadget::readAttributes (e, flags, history);
        size = e.getIntAttribute ("size", size);
    }

    int size = 1;
};

/** Writes its id again among its own attributes, so copies take the id too. */
class IdCarrier final : public virtual XmlAble
{
    VRAKT_XMLABLE (IdCarrier)

    void writeAttributes (juce::XmlElement& e, int) const override { e.setAttribute ("id", getId().toString()); }
    // An element without an id hands back the object's own one, which changes nothing.
    void readAttributes (const juce::XmlElement& e, int, VraktHistory*) override { setId (juce::Uuid (e.getStringAttribute ("id", getId().toString()))); }
};

juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));
    return names;
}

// Gives null for malformed text, and callers dereference the result at once, so the texts must be
// well formed.
std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    return juce::parseXML (juce::String (text));
}
} // namespace

TEST (XmlAble, WritesTypeThenIdThenItsOwnAttributes)
{
    Gadget g;
    juce::XmlElement parent ("parent");
    g.writeXmlElement (parent, 0);

    ASSERT_EQ (parent.getNumChildElements(), 1);
    const auto& e = *parent.getChildElement (0);
    EXPECT_EQ (e.getTagName(), "gadget");
    EXPECT_EQ (attributeNames (e), juce::StringArray ({ "type", "id", "gain", "label" }));
    EXPECT_EQ (e.getStringAttribute ("type"), "gadget");

    const auto id = e.getStringAttribute ("id");
    EXPECT_EQ (id.length(), 32);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (id, g.getId().toString());
}

TEST (XmlAble, SubclassUsesItsOwnTypeNameAndWritesItsBaseAttributesFirst)
{
    BigGadget g;
    juce::XmlElement parent ("parent");
    g.writeXmlElement (parent, 0);

    const auto* e = parent.getChildByName ("biggadget");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getStringAttribute ("type"), "biggadget");
    EXPECT_EQ (attributeNames (*e), juce::StringArray ({ "type", "id", "gain", "label", "size" }));
    EXPECT_EQ (g.findXmlChild (parent), e);
    EXPECT_EQ (Gadget::getStaticTypeName(), "Gadget");
    EXPECT_EQ (BigGadget::getStaticTypeName(), "BigGadget");
}

TEST (XmlAble, XmlNameGoesBeforeTheTypeInTheTagButNotIntoTheType)
{
    // Tag and type differ here: "Gain" and "Gadget" make the tag gaingadget, while the type stays
    // gadget.
    Gadget g ("Gain");
    EXPECT_EQ (g.getTagName(), "gaingadget");
    EXPECT_EQ (g.getTypeName(), "gadget");

    g.setXmlName ("offline");
    const auto e = g.createXmlElement();
    EXPECT_EQ (e->getTagName(), "offlinegadget");
    // createXmlElement leaves out the id and the class's own attributes, which writeXmlElement
    // adds.
    EXPECT_EQ (attributeNames (*e), juce::StringArray ({ "type" }));
}

TEST (XmlAble, RoundTripRestoresAttributesAndId)
{
    Gadget source;
    source.gain = 0.25;
    source.label = "loud";
    juce::XmlElement parent ("parent");
    source.writeXmlElement (parent, 0);

    Gadget copy;
    copy.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (copy.gain, 0.25);
    EXPECT_EQ (copy.label, "loud");
    EXPECT_EQ (copy.getId(), source.getId());
}

TEST (XmlAble, WritingTwiceGivesTwoElementsAndReadingTakesTheFirst)
{
    Gadget g;
    juce::XmlElement parent ("parent");
    g.gain = 1.0;
    // Writing appends a child and leaves earlier ones in place, so after a second write to the
    // same parent the older element comes first, and reading returns that one: 1.0, not 2.0.
    g.writeXmlElement (parent, 0);
    g.gain = 2.0;
    g.writeXmlElement (parent, 0);
    EXPECT_EQ (parent.getNumChildElements(), 2);

    Gadget reader;
    reader.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (reader.gain, 1.0);
}

TEST (XmlAble, MissingChildLeavesEveryFieldAndTheIdUnchanged)
{
    Gadget g;
    g.gain = 0.75;
    const auto id = g.getId();
    // Neither child matches: tags are compared whole, so biggadget is not taken for a gadget, and
    // the id on the first child is not picked up either.
    const auto parent = parse ("<parent><other id='0123456789abcdef0123456789abcdef' gain='3'/>"
                               "<biggadget gain='4'/></parent>");

    g.readXmlElement (*parent, 0, nullptr);
    EXPECT_EQ (g.gain, 0.75);
    EXPECT_EQ (g.label, "plain");
    EXPECT_EQ (g.getId(), id);
    EXPECT_EQ (g.loadStateSeen, -1);
    EXPECT_EQ (g.getLoadState(), XmlAble::idleLoadState);
}

TEST (XmlAble, PartialElementChangesOnlyWhatItHolds)
{
    Gadget g;
    g.label = "kept";
    const auto id = g.getId();
    g.readXmlElement (*parse ("<parent><gadget gain='0.1'/></parent>"), 0, nullptr);
    EXPECT_EQ (g.gain, 0.1);
    EXPECT_EQ (g.label, "kept");
    EXPECT_EQ (g.getId(), id);
}

TEST (XmlAble, LoadStateIsTheReadsFlagsDuringTheReadAndSevenAfter)
{
    for (int flags : { 0, 1, 4 })
    {
        Gadget g;
        EXPECT_EQ (g.getLoadState(), 7);
        g.readXmlElement (*parse ("<parent><gadget/></parent>"), flags, nullptr);
        EXPECT_EQ (g.loadStateSeen, flags);
        EXPECT_EQ (g.getLoadState(), 7);
    }
}

TEST (XmlAble, ReaderThatThrowsStillLeavesTheLoadStateIdle)
{
    Gadget g;
    // The exception must reach the caller, and the idle state must be restored on the way out;
    // otherwise later code would take the object as still loading.
    EXPECT_THROW (g.readXmlElement (*parse ("<parent><gadget explode='1'/></parent>"), 4, nullptr), std::runtime_error);
    EXPECT_EQ (g.loadStateSeen, 4);
    EXPECT_EQ (g.getLoadState(), XmlAble::idleLoadState);
}

TEST (XmlAble, MalformedIdIsParsedAsFarAsItGoesAndChangesNothingElse)
{
    struct Case
    {
        const char* idText;
        juce::String expected;
    };

    // Digits fill the id from the left and zeros make up the rest, so "12" becomes 12 followed by
    // 30 zeros. Capitals turn to lower case, dashes are skipped, and what follows the 32nd digit
    // is dropped. The lone digit in "{1}" does not make a whole byte and is lost.
    const Case cases[] = {
        { "12", "12000000000000000000000000000000" },
        { "0123456789ABCDEF", "0123456789abcdef0000000000000000" },
        { "01234567-89ab-cdef-0123-456789abcdef", "0123456789abcdef0123456789abcdef" },
        { "0123456789abcdef0123456789abcdefffff", "0123456789abcdef0123456789abcdef" },
        { "{1}", "00000000000000000000000000000000" },
        { "", "00000000000000000000000000000000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.idText);
        Gadget g;
        g.label = "kept";
        auto parent = parse ("<parent><gadget gain='0.2'/></parent>");
        parent->getChildElement (0)->setAttribute ("id", c.idText);

        g.readXmlElement (*parent, 0, nullptr);
        EXPECT_EQ (g.getId().toString(), c.expected);
        EXPECT_EQ (g.gain, 0.2);
        EXPECT_EQ (g.label, "kept");
        EXPECT_EQ (g.getLoadState(), XmlAble::idleLoadState);
    }
}

TEST (XmlAble, CopyFromTakesAttributesButKeepsTheTargetsId)
{
    Gadget source, target;
    source.gain = 0.9;
    source.label = "copied";
    const auto targetId = target.getId();

    // The copy goes through the attributes but not through a read from a parent, so the reader
    // sees the idle state, 7, and can tell copying from loading with the flags used above.
    target.copyFrom (source);
    EXPECT_EQ (target.gain, 0.9);
    EXPECT_EQ (target.label, "copied");
    EXPECT_EQ (target.getId(), targetId);
    EXPECT_EQ (target.loadStateSeen, 7);
}

TEST (XmlAble, ClassThatWritesItsIdAmongItsAttributesOverwritesItInPlaceAndCopiesIt)
{
    IdCarrier source, target;
    juce::XmlElement parent ("parent");
    source.writeXmlElement (parent, 0);
    // The id is set twice, but setting an existing attribute replaces its value, so there is still
    // one id, in second place.
    EXPECT_EQ (attributeNames (*parent.getChildElement (0)), juce::StringArray ({ "type", "id" }));

    // The copy takes what the class itself writes, here including the id.
    target.copyFrom (source);
    EXPECT_EQ (target.getId(), source.getId());
}

TEST (XmlAble, WeakReferencesReadNullOnceTheObjectIsGone)
{
    auto g = std::make_unique<Gadget>();
    juce::WeakReference<XmlAble> ref (g.get());
    EXPECT_EQ (ref.get(), g.get());
    g.reset();
    EXPECT_EQ (ref.get(), nullptr);
}

class IdObjectMessages : public vrakt::test::MessageLoopTest
{
};

TEST_F (IdObjectMessages, SetIdSendsAMessageOnlyForANewIdAndCreateNewIdAlwaysDoes)
{
    Gadget g;
    vrakt::test::ChangeCounter counter (g);

    // Messages arrive later, through the message loop, so each step is pumped before its count is
    // read; without the pump, 0 would prove nothing.
    g.setId (g.getId());
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (counter.count, 0);

    const auto before = g.getId();
    g.createNewId();
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_NE (g.getId(), before);

    // The old id differs from the one just made, so going back to it counts as a change.
    g.setId (before);
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (g.getId(), before);
}
