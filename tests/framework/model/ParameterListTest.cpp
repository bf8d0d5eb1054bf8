#include "framework/model/ParameterList.h"
#include "framework/model/ParameterKinds.h"
#include "framework/model/VraktHistory.h"
#include "tests/support/MessageLoopFixture.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    return juce::parseXML (juce::String (text));
}

juce::StringArray childNames (const juce::XmlElement& e)
{
    juce::StringArray names;

    for (auto* child : e.getChildIterator())
        names.add (child->getTagName() + ":" + child->getStringAttribute ("name"));

    return names;
}

juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;

    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));

    return names;
}
} // namespace

//==============================================================================
TEST (ParameterXml, ObjectFormCarriesTypeIdNameValueAndEmptyModulations)
{
    SimpleParameter p ("gain", 0, 10, 2.5);
    juce::XmlElement parent ("owner");
    p.writeXmlElement (parent, 0);

    auto* e = parent.getChildByName ("gainparameter");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (attributeNames (*e), juce::StringArray ({ "type", "id", "name", "value" }));
    EXPECT_EQ (e->getStringAttribute ("type"), "parameter");
    EXPECT_EQ (e->getStringAttribute ("id").length(), 32);
    EXPECT_EQ (e->getDoubleAttribute ("value"), 2.5);
    ASSERT_EQ (e->getNumChildElements(), 1);
    EXPECT_EQ (e->getFirstChildElement()->getTagName(), "modulations");
    EXPECT_EQ (e->getFirstChildElement()->getNumChildElements(), 0);

    SimpleParameter copy ("gain", 0, 10, 0);
    copy.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (copy.getValue(), 2.5);
    EXPECT_EQ (copy.getId(), p.getId());
}

TEST (ParameterXml, LockedParametersReadObjectFormOnlyWithFlagsZeroAndListFormNever)
{
    struct Case
    {
        int flags;
        double expected;
    };

    for (auto [flags, expected] : { Case { 0, 7.0 }, Case { 1, 3.0 }, Case { 4, 3.0 } })
    {
        SimpleParameter p ("p", 0, 10, 0);
        p.readAttributes (*parse (R"(<a locked="1" value="3"/>)"), 0, nullptr);
        ASSERT_TRUE (p.isLocked());

        p.readAttributes (*parse (R"(<a value="7"/>)"), flags, nullptr);
        EXPECT_EQ (p.getValue(), expected) << flags;

        p.readFromXml (*parse (R"(<parameter name="p" value="9"/>)"), 0, nullptr, {});
        EXPECT_NE (p.getValue(), 9.0) << "list form ignores a locked parameter";
    }
}

TEST (ParameterXml, AnAbsentNameKeepsTheName)
{
    SimpleParameter p ("gain", 0, 10, 0);
    p.readAttributes (*parse (R"(<a value="4"/>)"), 0, nullptr);
    EXPECT_EQ (p.getName(), "gain");
    EXPECT_EQ (p.getTagName(), "gainparameter");

    p.readAttributes (*parse (R"(<a name="level"/>)"), 0, nullptr);
    EXPECT_EQ (p.getName(), "level");
    EXPECT_EQ (p.getTagName(), "levelparameter");
    EXPECT_EQ (p.getValue(), 4.0) << "an absent value keeps the value";
}

TEST (ParameterXml, ListFormFindsItsElementBySuffixedName)
{
    struct Case
    {
        const char* what;
        const char* document;
        double expected;
    };

    const Case cases[] = {
        { "the element itself", R"(<parameter name="q2" value="4"/>)", 4 },
        { "a child of a parameters list", R"(<parameters><parameter name="q1" value="1"/><x name="q2" value="5"/></parameters>)", 5 },
        { "only parameter children of another element", R"(<owner><x name="q2" value="5"/><parameter name="q2" value="6"/></owner>)", 6 },
        { "an attribute named like the key wins over value", R"(<owner><parameter name="q2" value="6" q2="7"/></owner>)", 7 },
        { "an element of another name is not read", R"(<owner><parameter name="q" value="6"/></owner>)", 2 },
        { "a missing value reads as 0", R"(<owner><parameter name="q2"/></owner>)", 0 },
    };

    for (const auto& c : cases)
    {
        SimpleParameter p ("q", 0, 10, 2);
        p.readFromXml (*parse (c.document), 0, nullptr, "2");
        EXPECT_EQ (p.getValue(), c.expected) << c.what;
    }
}

TEST (ParameterXml, ReadsClampIntoTheRangeAndGiveTheDefaultForNonFiniteValues)
{
    struct Case
    {
        const char* what;
        const char* value;
        bool clampedOnRead;
        double expectedListForm, expectedObjectForm;
    };

    const Case cases[] = {
        { "above the range", "25", true, 10, 10 },
        { "below the range", "-4", true, 0, 0 },
        { "out of range where clamping is let go of, in list form", "25", false, 25, 10 },
        { "infinity gives the default", "1e999", true, 3, 3 },
        { "minus infinity gives the default", "-1e999", true, 3, 3 },
        { "infinity gives the default unclamped too", "1e999", false, 3, 3 },
        { "not a number gives the default", "nan", true, 3, 3 },
    };

    for (const auto& c : cases)
    {
        SimpleParameter list ("p", 0, 10, 3), object ("p", 0, 10, 3);
        list.setValue (5, nullptr, {}, true);
        object.setValue (5, nullptr, {}, true);
        list.setClampedOnRead (c.clampedOnRead);
        object.setClampedOnRead (c.clampedOnRead);

        juce::XmlElement e ("parameter");
        e.setAttribute ("name", "p");
        e.setAttribute ("value", c.value);

        list.readFromXml (e, 0, nullptr, {});
        object.readAttributes (e, 0, nullptr);

        EXPECT_EQ (list.getValue(), c.expectedListForm) << c.what;
        EXPECT_EQ (object.getValue(), c.expectedObjectForm) << c.what;
    }

    SimpleParameter p ("p", 0, 10, 3);
    p.setClampedOnRead (false);
    p.readFromXml (*parse (R"(<parameter name="p" value="25"/>)"), 0, nullptr, {});
    p.setValue (12, nullptr, {}, true);
    EXPECT_EQ (p.getValue(), 10.0) << "clamping is back after the read";
}

TEST (ParameterXml, AReadReportNamesEachClampedParameterOnceInOneLine)
{
    SimpleParameter a ("a", 0, 10, 3), b ("b", 0, 10, 3), c ("c", 0, 10, 3);
    juce::StringArray noted;

    {
        const Parameter::ScopedReadReport report ("state");

        for (const char* value : { "25", "-1", "nan" })
            a.readFromXml (*parse ((juce::String (R"(<parameter name="a" value=")") + value + R"("/>)").toRawUTF8()), 0, nullptr, {});

        b.readFromXml (*parse (R"(<parameter name="b" value="1e999"/>)"), 0, nullptr, {});
        c.readFromXml (*parse (R"(<parameter name="c" value="4"/>)"), 0, nullptr, {});
        noted = report.getNames();
    }

    EXPECT_EQ (noted, juce::StringArray ({ "a", "b" }));
}

TEST (ParameterXml, AListFormReadWithAnUndoManagerCanBeUndoneExactly)
{
    juce::UndoManager um;
    SimpleParameter p ("p", 0, 10, 3);

    p.readFromXml (*parse (R"(<parameter name="p" value="7.5"/>)"), 0, &um, {});
    EXPECT_EQ (p.getValue(), 7.5);
    um.undo();
    EXPECT_EQ (p.getValue(), 3.0);
}

//==============================================================================
TEST (ParameterModulations, AreKeptAsideAndNeverWrittenBack)
{
    SimpleParameter p ("p", 0, 10, 0);
    const auto withLinks = parse (R"(<parameter name="p" value="2"><modulations><link sourceid="abc"/></modulations></parameter>)");

    p.readFromXml (*withLinks, 0, nullptr, {});
    EXPECT_EQ (p.getValue(), 2.0);
    ASSERT_NE (p.getStoredModulations(), nullptr);
    EXPECT_EQ (p.getStoredModulations()->getNumChildElements(), 1);
    EXPECT_EQ (p.getNumConnections(), 0);

    p.readFromXml (*parse (R"(<parameter name="p" value="3"/>)"), 0, nullptr, {});
    ASSERT_NE (p.getStoredModulations(), nullptr) << "an element without modulations keeps the stored copy";

    auto written = p.createXml ({}, 0);
    ASSERT_NE (written->getChildByName ("modulations"), nullptr);
    EXPECT_EQ (written->getChildByName ("modulations")->getNumChildElements(), 0);
}

TEST (ParameterModulations, WithoutAContextNothingConnects)
{
    SimpleParameter p ("p", 0, 1, 0);
    EXPECT_FALSE (p.canConnect (nullptr));
    EXPECT_TRUE (p.canConnectSources ({}, true));
    EXPECT_FALSE (p.canConnectSources ({}, false));
    EXPECT_FALSE (p.canConnectSources ({ nullptr }, true));
    EXPECT_EQ (p.findConnection (nullptr, -1), nullptr);
    EXPECT_EQ (p.connectSource (nullptr, 0, nullptr), nullptr);
    EXPECT_TRUE (p.connectSources ({ nullptr }, 0, nullptr).isEmpty());

    juce::PopupMenu menu;
    p.addModulationMenu (menu, 0);
    EXPECT_EQ (menu.getNumItems(), 0);
}

TEST (ParameterModulations, InfoHoldersShareProvidersAndFactories)
{
    struct Provider final : public ModulationSourceProvider
    {
        juce::Array<ModulationSource*> getModulationSources() override { return {}; }
    };

    Provider a, b, c;
    ModulationInfo element, other;
    element.addProvider (&a);
    element.addProvider (&b);
    other.addProvider (&c);

    SimpleParameter p ("p", 0, 1, 0);
    p.setModulationInfo (element);
    EXPECT_EQ (p.getProviders(), juce::Array<ModulationSourceProvider*> ({ &a, &b }));

    p.mergeModulationInfo (other);
    EXPECT_EQ (p.getProviders(), juce::Array<ModulationSourceProvider*> ({ &a, &b, &c }));

    p.removeModulationInfo (element);
    EXPECT_EQ (p.getProviders(), juce::Array<ModulationSourceProvider*> ({ &c }));

    p.setModulationInfo (element);
    EXPECT_EQ (p.getProviders(), juce::Array<ModulationSourceProvider*> ({ &a, &b }));

    p.removeModulationInfo (p);
    EXPECT_TRUE (p.getProviders().isEmpty());
    EXPECT_EQ (p.getModulationContext(), nullptr);
}

TEST (ParameterModulations, BuffersGrowOnlyAndTargetsCarryTheirKindsSettings)
{
    SimpleParameter p ("p", 0, 1, 0);
    EXPECT_TRUE (p.isModulationTarget());
    EXPECT_EQ (p.getLastIndex(), -1.0f);
    EXPECT_EQ (p.getBufferLength(), 0);

    p.setBufferLength (256);
    auto* storage = p.getBuffer();
    p.setBufferLength (64);
    EXPECT_EQ (p.getBufferLength(), 64);
    EXPECT_EQ (p.getBuffer(), storage) << "a shorter block reuses the storage";

    DBParameter db ("gain", -24, 24, 0);
    PanParameter pan ("pan");
    EXPECT_FALSE (db.doesModulationAdd());
    EXPECT_FALSE (db.doesBaseAdd());
    EXPECT_TRUE (pan.doesModulationAdd());
    EXPECT_EQ (pan.getDisplayBottom(), -2.0f);
    EXPECT_EQ (pan.getDisplayTop(), 2.0f);
    EXPECT_EQ (p.getDisplayTop(), 1.0f);
}

//==============================================================================
TEST (ParameterList, WritesChildrenInReverseOrderAndReadsEveryValueBack)
{
    auto makeList = []
    {
        auto list = std::make_unique<ParameterList>();
        list->setName ("pluginParameters");
        list->addParameter (new SimpleParameter ("a", 0, 10, 1));
        list->addParameter (new DBParameter ("b", -24, 24, 0));
        list->addParameter (new SteppedParameter ("c", 1, 16, 1, true));
        return list;
    };

    auto source = makeList();
    source->getUnchecked (0)->setValue (4, nullptr, {}, true);
    source->getUnchecked (1)->setValue (-6, nullptr, {}, true);
    source->getUnchecked (2)->setValue (14, nullptr, {}, true);

    juce::XmlElement state ("state");
    source->writeToXml (state, 0);

    auto* parameters = state.getChildByName ("parameters");
    ASSERT_NE (parameters, nullptr);
    EXPECT_EQ (parameters->getStringAttribute ("name"), "pluginParameters");
    EXPECT_EQ (childNames (*parameters), juce::StringArray ({ "parameter:c", "parameter:b", "parameter:a" }));

    auto target = makeList();
    target->readFromXml (state, 0, nullptr);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (target->getUnchecked (i)->getValue(), source->getUnchecked (i)->getValue()) << i;

    // Object form of every parameter, through a fresh list.
    juce::XmlElement objects ("objects");

    for (auto* p : source->getParameters())
        p->writeXmlElement (objects, 0);

    auto fresh = makeList();

    for (auto* p : fresh->getParameters())
        p->readXmlElement (objects, 0, nullptr);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (fresh->getUnchecked (i)->getValue(), source->getUnchecked (i)->getValue()) << i;

    EXPECT_DOUBLE_EQ (dynamic_cast<DBParameter*> (fresh->getUnchecked (1))->getLinearGain(), std::pow (10.0, -0.3));
}

TEST (ParameterList, PicksItsOwnParametersElement)
{
    struct Case
    {
        const char* what;
        const char* document;
        double expected;
    };

    const Case cases[] = {
        { "the element named after the list", R"(<s><parameters name="other"><parameter name="x" value="1"/></parameters><parameters name="pluginParameters"><parameter name="x" value="2"/></parameters></s>)", 2 },
        { "an unnamed element", R"(<s><parameters name="other"><parameter name="x" value="1"/></parameters><parameters><parameter name="x" value="3"/></parameters></s>)", 3 },
        { "the parent when no element fits", R"(<s><parameters name="other"><parameter name="x" value="1"/></parameters><parameter name="x" value="4"/></s>)", 4 },
        { "parameters stored directly under the owner", R"(<s><parameter name="x" value="5"/></s>)", 5 },
    };

    for (const auto& c : cases)
    {
        ParameterList list;
        list.setName ("pluginParameters");
        list.addParameter (new SimpleParameter ("x", 0, 10, 0));
        list.readFromXml (*parse (c.document), 0, nullptr);
        EXPECT_EQ (list.getUnchecked (0)->getValue(), c.expected) << c.what;
    }
}

TEST (ParameterList, KeysAndIndices)
{
    ParameterList list;
    auto* a = new SimpleParameter ("a", 0, 1, 0);
    auto* b = new SimpleParameter ("b", 0, 1, 0);
    auto* described = new SimpleParameter ("c", 0, 1, 0);
    described->setDescription ("cutoff");

    list.addParameter (a, "k");
    list.addParameter (b, "k");
    list.addParameter (described);

    EXPECT_EQ (list.size(), 3);
    EXPECT_EQ (list.findParameter ("k"), b) << "a later key takes the entry over";
    EXPECT_EQ (list.findParameter ("cutoff"), described) << "the display name is the default key";
    EXPECT_EQ (list.findParameter ("none"), nullptr);
    EXPECT_EQ (list.indexOf (a), 0);
    EXPECT_EQ (list.getParameterName (2), "cutoff");

    SimpleParameter outsider ("o", 0, 1, 0);
    EXPECT_EQ (list.indexOf (&outsider), -1);
}

TEST (ParameterList, StepSizesAreReadOnlyByTheParameterTheyFollow)
{
    auto makeList = []
    {
        auto list = std::make_unique<ParameterList>();
        list->addParameter (new SimpleParameter ("a", 0, 1, 0));
        list->addParameter (new SimpleParameter ("b", 0, 1, 0));
        return list;
    };

    auto source = makeList();
    dynamic_cast<SimpleParameter*> (source->getUnchecked (0))->setDragStepSize (juce::ModifierKeys::shiftModifier, false, 50);

    juce::XmlElement state ("state");
    source->writeToXml (state, 0);
    EXPECT_EQ (childNames (*state.getFirstChildElement()), juce::StringArray ({ "parameter:b", "parameter:a", "stepsize:" }))
        << "the layout: each parameter's step sizes right after its element";

    auto target = makeList();
    target->readFromXml (state, 0, nullptr);

    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    EXPECT_DOUBLE_EQ (target->getUnchecked (0)->getDragStepSize (shift, false), 1.0 / 50);
    EXPECT_DOUBLE_EQ (target->getUnchecked (1)->getDragStepSize (shift, false), 1.0 / 5000) << "b keeps its default";
}

class ParameterListMessages : public vrakt::test::MessageLoopTest
{
};

TEST_F (ParameterListMessages, ReleasedParametersOutliveTheListSafely)
{
    SimpleParameter member ("m", 0, 1, 0);

    {
        ParameterList list;
        list.addParameter (&member);
        list.releaseAll();
        EXPECT_EQ (list.size(), 0);
    }

    member.setValue (1, nullptr, {}, true);
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (member.getValue(), 1.0);
}

TEST (ParameterList, ReadsUndoablyThroughTheHistory)
{
    VraktHistory history;
    ParameterList list;
    list.addParameter (new SimpleParameter ("x", 0, 10, 1));

    history.startTransaction ("load");
    list.readFromXml (*parse (R"(<s><parameters><parameter name="x" value="6"/></parameters></s>)"), 0, &history);
    EXPECT_EQ (list.getUnchecked (0)->getValue(), 6.0);
    history.undo();
    EXPECT_EQ (list.getUnchecked (0)->getValue(), 1.0);
}
