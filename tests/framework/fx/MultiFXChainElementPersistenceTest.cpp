/*
 * Checks how a chain element is stored as XML and read back, and what it gets from the services
 * around it. Most storage tests write an element into a parent, read it into a second one built
 * without a factory, and compare the two. The factory's name ends up as the stored typename, by
 * which the process-wide manager later finds a factory to make the element again. Presets, icons
 * and editors come through replaceable hooks, so small recorders are installed for one test and
 * note what the element asked for. Because the manager and those hooks are shared by the whole
 * process, whatever a test installs has to be gone before the next one runs.
 */
#include "FxTestSupport.h"

#include "framework/fx/MultiFXEditorServices.h"
#include "framework/model/EditorServices.h"
#include "framework/model/IconProvider.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/NamedPropertyRows.h"
#include "support/XmlAttributes.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
void setValue (Parameter& p, double v) { p.setValue (v, nullptr, {}, true); }

/** A persistent sub-object of the kind an EQ band attaches: one value in its own element. */
class Attached final : public XmlAble
{
    VRAKT_XMLABLE (Attached)

    void writeAttributes (juce::XmlElement& e, int) const override { e.setAttribute ("value", value); }
    // The current value is the default, so an element without the attribute leaves it as it was:
    // 17 stays 17 rather than falling back to 0.
    void readAttributes (const juce::XmlElement& e, int, VraktHistory*) override { value = e.getIntAttribute ("value", value); }

    int value = 0;
};

/** A parameterised element with an attached object, made by a factory. */
struct ElementFixture : public ::testing::Test
{
    // The element comes from the factory rather than from its constructor, because only then does
    // it have a typename and a preset folder to test.
    ElementFixture()
        : element (makeElement (factory, "band"))
    {
        element->attachXmlObject (&attached);
    }

    // Members are built in this order, and both the factory and the element depend on the one
    // before. Destruction runs backwards, so the element goes before the manager and its factories
    // are deleted.
    ScopedElementFactories factories;
    TestElementFactory& factory = factories.add ("eq");
    std::unique_ptr<ParameterisedElement> element;
    Attached attached;
};

// Lists the direct children in document order, so comparing the result checks the order as well as
// the set. A child with a name gives "parameter/mono", one without gives the bare tag, such as
// "attached".
juce::StringArray childTags (const juce::XmlElement& e)
{
    juce::StringArray tags;

    for (auto* child : e.getChildIterator())
        tags.add (child->getTagName() + (child->hasAttribute ("name") ? "/" + child->getStringAttribute ("name") : juce::String()));

    return tags;
}
} // namespace

// Both lists are compared whole, so an attribute or child that is added, dropped or moved fails
// this test. The type repeats the tag, while the typename is the name of the factory.
TEST_F (ElementFixture, WritesItsElementInTheStoredOrder)
{
    juce::XmlElement parent ("state");
    element->writeXmlElement (parent, 0);

    auto* written = element->findXmlChild (parent);
    // An assertion that ends the test, since the lines below dereference the pointer.
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getTagName(), "multifxchainelement");
    EXPECT_EQ (written->getStringAttribute ("type"), "multifxchainelement");
    EXPECT_EQ (written->getStringAttribute ("typename"), "eq");
    EXPECT_EQ (written->getStringAttribute ("id"), element->getId().toString());
    EXPECT_EQ (attributeNames (*written), juce::StringArray ({ "type", "id", "typename", "muted", "soloed", "name" }));
    EXPECT_EQ (childTags (*written),
               juce::StringArray ({ "parameter/mono", "parameter/dry", "parameter/wet", "multioversampler", "offlinemultioversampler", "parameters/parameters", "attached" }));
}

TEST_F (ElementFixture, AFlagsZeroRoundTripRestoresEverything)
{
    setValue (element->getMonoParameter(), 1.0);
    setValue (element->getDryParameter(), 0.3);
    setValue (element->getWetParameter(), 0.6);
    setValue (*element->first, 4.5);
    // The ratio parameter holds an index and not the factor: 2.0 is read back below as index 2.
    setValue (element->getRealtimeOverSampler().ratio, 2.0);
    setValue (element->getRealtimeOverSampler().type, 0.0);
    setValue (element->getRealtimeOverSampler().minRate, 30000.0);
    setValue (element->getOfflineOverSampler().sync, 0.0);
    setValue (element->getOfflineOverSampler().ratio, 3.0);
    element->setMuted (true);
    attached.value = 17;

    juce::XmlElement parent ("state");
    element->writeXmlElement (parent, 0);

    // Built directly, this element has no factory and is named "fx", so the name "band" expected
    // below can only have come from the XML.
    ParameterisedElement copy;
    Attached copyAttached;
    // Attached before the reading, so that the stored child has an object to load into.
    copy.attachXmlObject (&copyAttached);
    copy.readXmlElement (parent, 0, nullptr);

    EXPECT_EQ (copy.getId(), element->getId());
    EXPECT_EQ (copy.getName(), "band");
    EXPECT_TRUE (copy.isMuted());
    EXPECT_TRUE (copy.getMonoParameter().isOn());
    EXPECT_DOUBLE_EQ (copy.getDryParameter().getValue(), 0.3);
    EXPECT_DOUBLE_EQ (copy.getWetParameter().getValue(), 0.6);
    EXPECT_DOUBLE_EQ (copy.first->getValue(), 4.5);
    EXPECT_EQ (copy.getRealtimeOverSampler().getRatioIndex(), 2);
    EXPECT_EQ (copy.getRealtimeOverSampler().getFilterType(), 0);
    EXPECT_DOUBLE_EQ (copy.getRealtimeOverSampler().minRate.getValue(), 30000.0);
    EXPECT_FALSE (copy.getOfflineOverSampler().sync.isOn());
    EXPECT_EQ (copy.getOfflineOverSampler().getRatioIndex(), 3);
    EXPECT_EQ (copyAttached.value, 17);
    // Reading must leave the load state idle again once it has returned.
    EXPECT_EQ (copy.getLoadState(), XmlAble::idleLoadState);
}

// The flags differ from the full round trip: 1 for writing, 4 for reading. The test pins only
// their joint effect and does not tell which side leaves the oversampling out.
TEST_F (ElementFixture, ACopyKeepsItsOwnOversamplingButTakesTheRest)
{
    setValue (element->getRealtimeOverSampler().ratio, 2.0);
    setValue (element->getDryParameter(), 0.4);

    // writeAttributes fills the element it is given and creates no child, so the element has to be
    // made here with the right tag.
    juce::XmlElement state (element->getTagName());
    element->writeAttributes (state, 1);

    ParameterisedElement copy;
    copy.readAttributes (state, 4, nullptr);
    // Index 0 is what the fresh copy started with; the 2 set on the original has not arrived,
    // while the dry value has.
    EXPECT_EQ (copy.getRealtimeOverSampler().getRatioIndex(), 0);
    EXPECT_DOUBLE_EQ (copy.getDryParameter().getValue(), 0.4);
}

TEST (MultiFXChainElementXml, AListStoredAsPluginParametersLoadsIntoParameters)
{
    const auto stored = juce::parseXML (R"(<state><multifxchainelement type="multifxchainelement" id="{0}">
        <parameters name="pluginParameters"><parameter name="gain" value="5"/><parameter name="amount" value="0.25"/></parameters>
        </multifxchainelement></state>)");

    ParameterisedElement element;
    element.readXmlElement (*stored, 0, nullptr);
    // Both values differ from the defaults of 0 and 0.5, so neither check can pass unless the list
    // was really loaded under its other name.
    EXPECT_DOUBLE_EQ (element.first->getValue(), 5.0);
    EXPECT_DOUBLE_EQ (element.second->getValue(), 0.25);
}

TEST (MultiFXChainElementXml, AMissingElementOrMissingParametersChangeNothing)
{
    ParameterisedElement element;
    setValue (element.getWetParameter(), 0.7);
    const auto id = element.getId();

    element.readXmlElement (juce::XmlElement ("state"), 0, nullptr);
    EXPECT_EQ (element.getId(), id);

    const auto bare = juce::parseXML (R"(<state><multifxchainelement name="renamed"/></state>)");
    element.readXmlElement (*bare, 0, nullptr);
    EXPECT_EQ (element.getName(), "renamed");
    EXPECT_EQ (element.getId(), id);
    EXPECT_DOUBLE_EQ (element.getWetParameter().getValue(), 0.7);
}

//==============================================================================
namespace
{
/** Records what the frame's preset-list maker would be asked for; the "list" is a tag. */
struct RecordingMaker
{
    struct Call
    {
        juce::String type, folder, base;
        PresetListListener* listener;
        PresetSource* source;
    };

    // Static because create and destroy are installed as plain function pointers and have no
    // object to record into. The constructor therefore clears what an earlier test left behind.
    static inline std::vector<Call> calls;
    static inline int destroyed = 0;
    // Lends its address as a non-null list pointer. There is no PresetListBase behind it, so the
    // pointer may be compared and handed back but never dereferenced.
    static inline char tag;

    static PresetListBase* create (const juce::String& type, const juce::String& folder, const juce::String& base, PresetListListener& listener, PresetSource& source)
    {
        calls.push_back ({ type, folder, base, &listener, &source });
        return reinterpret_cast<PresetListBase*> (&tag);
    }

    static void destroy (PresetListBase*) noexcept { ++destroyed; }

    RecordingMaker()
    {
        calls.clear();
        destroyed = 0;
        PresetListMaker::install (&create, &destroy);
    }

    // Takes the functions out again so that later tests do not record into this one.
    ~RecordingMaker() { PresetListMaker::install (nullptr, nullptr); }
};
} // namespace

TEST_F (ElementFixture, MakesItsPresetListOnceUnderItsFactorysFolder)
{
    RecordingMaker maker;

    {
        // Without a factory there is no list, and the maker is not even asked: the single call
        // counted below belongs to the other element.
        ParameterisedElement orphan;
        EXPECT_EQ (orphan.getPresetList(), nullptr);
    }

    auto* list = element->getPresetList();
    EXPECT_NE (list, nullptr);
    EXPECT_EQ (element->getPresetList(), list);
    // The count is what proves the list is made once. The maker returns the same address each
    // time, so the comparison above would also hold for two lists.
    ASSERT_EQ (maker.calls.size(), 1u);
    EXPECT_EQ (maker.calls[0].type, "eq");
    EXPECT_EQ (maker.calls[0].folder, "eq/presets");
    EXPECT_EQ (maker.calls[0].base, "");
    // The casts matter because a base class subobject can have another address than the element
    // itself, and the recorded pointers are of the base types.
    EXPECT_EQ (maker.calls[0].listener, static_cast<PresetListListener*> (element.get()));
    EXPECT_EQ (maker.calls[0].source, static_cast<PresetSource*> (element.get()));

    // Destroyed here, while the maker is still installed. Left to the fixture, the element would
    // go only after the maker's destructor had removed the destroy function, and nothing would be
    // counted.
    element.reset();
    EXPECT_EQ (maker.destroyed, 1);
}

// Neither element has a factory, so creating and loading a preset works even where getPresetList
// returns null.
TEST (MultiFXChainElementXml, APresetIsTheElementsTagHoldingItsAttributesAndLoadsBack)
{
    ParameterisedElement element ("first");
    setValue (*element.first, -3.0);

    auto preset = element.createPreset (nullptr, 1);
    EXPECT_EQ (preset->getTagName(), "multifxchainelement");

    ParameterisedElement other ("other");
    other.presetLoaded (nullptr, *preset, nullptr, 1);
    EXPECT_DOUBLE_EQ (other.first->getValue(), -3.0);
}

//==============================================================================
namespace
{
struct TestIcons final : public IconProvider
{
    TestIcons() { scope.provide<IconProvider> (*this); }

    std::unique_ptr<juce::Drawable> createIcon (const juce::String&, bool) override { return nullptr; }
    bool hasIcon (const juce::String& id) override { return held.contains (id); }

    juce::StringArray held;
    // Declared last and so destroyed first, while the strings that hasIcon reads still exist.
    EditorServices::ScopedOverride scope { EditorServices::ScopedOverride::Start::keepingTheOthers };
};
} // namespace

TEST (MultiFXChainElementFactory, TellsKindsApartByTheirExactTypename)
{
    const auto eq = juce::parseXML (R"(<multifxchainelement typename="eq"/>)");
    const auto none = juce::parseXML (R"(<multifxchainelement/>)");

    // Plain locals that are not handed to the manager, so each factory is asked on its own. The
    // comparison is case-sensitive: "EQ" refuses what "eq" accepts.
    TestElementFactory lower ("eq"), upper ("EQ"), unnamed ("");
    EXPECT_TRUE (lower.canCreateFrom (*eq));
    EXPECT_FALSE (upper.canCreateFrom (*eq));
    EXPECT_FALSE (lower.canCreateFrom (*none));
    EXPECT_TRUE (unnamed.canCreateFrom (*none));
    EXPECT_EQ (lower.getPropertySectionName(), "eq");
}

// Goes through the three cases in turn: no icon set, a set without the icon, a set that has it.
// The answer changes as soon as "eq" is added, so the icon name must be looked up at each call and
// not kept.
TEST (MultiFXChainElementFactory, ShowsItsLowerCaseNameAsIconWhenTheSetHasIt)
{
    TestElementFactory factory ("EQ");
    EXPECT_EQ (factory.getIconName(), "fx"); // no icon set registered

    TestIcons icons;
    EXPECT_EQ (factory.getIconName(), "fx");
    icons.held.add ("eq");
    EXPECT_EQ (factory.getIconName(), "eq");

    // The element itself is named "fx", so the section name "EQ" comes from its factory, which
    // keeps its capitals there and lowers them only for the icon.
    auto element = makeElement (factory);
    EXPECT_EQ (element->getIconName(), "eq");
    EXPECT_EQ (element->getPropertySectionName(), "EQ");
}

TEST (MultiFXChainElementXml, AnElementWithoutFactoryHasNoTypenameNorPresetsAndShowsItsOwnName)
{
    ParameterisedElement element ("solo");

    juce::XmlElement state ("state");
    element.writeXmlElement (state, 0);
    // The attribute must be absent altogether, not merely empty.
    EXPECT_FALSE (state.getChildElement (0)->hasAttribute ("typename"));
    EXPECT_EQ (element.getPresetList(), nullptr);
    EXPECT_EQ (element.getPropertySectionName(), "solo");
    EXPECT_EQ (element.getIconName(), "star");
}

TEST (MultiFXElemtentManager, IsOneInstanceThatTheLastOfSameNamedFactoriesAnswersFor)
{
    {
        ScopedElementFactories factories;
        auto* manager = MultiFXChainElemtentManager::getInstance();
        EXPECT_EQ (MultiFXChainElemtentManager::getInstance(), manager);

        auto& first = factories.add ("eq");
        // The same name again is accepted and does not replace the first registration's object;
        // the later factory simply answers, and the first one's counter stays at 0.
        auto& second = factories.add ("eq");
        const auto state = juce::parseXML (R"(<multifxchainelement typename="eq"/>)");

        auto made = manager->createTypedFromXml (*state);
        ASSERT_NE (made, nullptr);
        EXPECT_EQ (made->getFactory(), &second);
        EXPECT_EQ (first.made, 0);
        // An unknown typename gives null instead of falling back to some other factory.
        EXPECT_EQ (manager->createTypedFromXml (*juce::parseXML ("<multifxchainelement typename=\"gate\"/>")), nullptr);
        EXPECT_EQ (manager->findSubChainFactory(), nullptr);
    }

    // Deleted (as at shutdown), the next call makes a fresh manager without the old factories.
    EXPECT_TRUE (MultiFXChainElemtentManager::getInstance()->getFactories().isEmpty());
    // The line above has just created a new manager, which no scoped object will take down, so it
    // is deleted by hand.
    MultiFXChainElemtentManager::deleteInstance();
}

//==============================================================================
namespace
{
struct RecordingEditors final : public MultiFXEditorServices
{
    RecordingEditors() { scope.provide<MultiFXEditorServices> (*this); }

    std::unique_ptr<juce::Component> createElementRow (MultiFXChainElement& e) override { return named ("row", e); }

    std::unique_ptr<juce::Component> createFullEditor (MultiFXChainElement& e, std::unique_ptr<juce::Component> parameterEditor) override
    {
        // Only the name is kept, because the editor passed in is owned by this call and destroyed
        // with it.
        receivedEditor = parameterEditor != nullptr ? parameterEditor->getName() : "none";
        return named ("full", e);
    }

    std::unique_ptr<juce::Component> createCompactPanel (MultiFXChainElement& e) override { return named ("compact", e); }

    // The name joins the kind of component with the element's name, so one comparison shows both
    // which method was called and for which element.
    static std::unique_ptr<juce::Component> named (const juce::String& kind, MultiFXChainElement& e)
    {
        auto c = std::make_unique<juce::Component>();
        c->setName (kind + " " + e.getName());
        return c;
    }

    juce::String receivedEditor;
    EditorServices::ScopedOverride scope { EditorServices::ScopedOverride::Start::keepingTheOthers };
};

/** An element whose own editor is a named component. */
struct EditedElement final : public ScalingElement
{
    std::unique_ptr<juce::Component> createParameterEditor (juce::Component*) override
    {
        auto editor = std::make_unique<juce::Component>();
        editor->setName ("own editor");
        return editor;
    }
};
} // namespace

TEST (MultiFXChainElementEditing, ComponentsComeFromTheEditorFrameworkOnceItIsInstalled)
{
    EditedElement element;
    element.setName ("band");
    EXPECT_EQ (element.createListComponent(), nullptr);
    EXPECT_EQ (element.createContextEditor(), nullptr);

    RecordingEditors editors;
    EXPECT_EQ (element.createListComponent()->getName(), "row band");

    std::unique_ptr<juce::Component> full (element.createContextEditor());
    EXPECT_EQ (full->getName(), "full band");
    // The element built its own editor first and passed it into the full editor.
    EXPECT_EQ (editors.receivedEditor, "own editor");

    auto previous = std::make_unique<juce::Component>();
    // Taken before the move, after which the unique pointer would be null. It turns null when the
    // component is deleted, which shows that the old panel does not outlive the call.
    juce::Component::SafePointer<juce::Component> watch (previous.get());
    auto compact = element.createCompactGUI (std::move (previous));
    EXPECT_EQ (compact->getName(), "compact band");
    EXPECT_EQ (watch.getComponent(), nullptr);
}

TEST (MultiFXChainElementEditing, ThePropertyPanelHoldsTheElementsSectionThenBothSamplers)
{
    vrakt::test::NamedPropertyRows rows;
    ScalingElement element;
    element.setName ("band");

    const auto own = element.getPropertyComponents();
    ASSERT_EQ (own.size(), 1);
    EXPECT_EQ (own[0]->getName(), "mono");
    // The rows arrive as raw pointers. A property panel would take ownership of them, but these
    // are not added to one, so they are deleted here.
    for (auto* row : own)
        delete row;

    juce::PropertyPanel panel;
    element.addToPropertyPanel (panel);
    EXPECT_EQ (panel.getSectionNames(), juce::StringArray ({ "band", "realtime oversampling", "offline oversampling" }));
}

TEST (MultiFXChainElementEditing, TheEditorParametersAreTheFirstFive)
{
    ScalingElement element;

    // Seven parameters, p0 to p6, exceed the five that are shown, so the last one shown is p4. The
    // single group still holds all seven.
    for (int i = 0; i < 7; ++i)
        element.getParameterList().addParameter (new SimpleParameter ("p" + juce::String (i), 0.0, 1.0, 0.0));

    const auto shown = element.getEditorParameters();
    ASSERT_EQ (shown.size(), 5);
    EXPECT_EQ (shown[4]->getName(), "p4");

    const auto groups = element.getParameterGroups();
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_TRUE (groups[0].name.isEmpty());
    EXPECT_EQ (groups[0].parameters.size(), 7);
}

// Gives these tests a suite name of their own on top of the message loop that change messages need
// to be delivered.
class MultiFXChainElementMessages : public MessageLoopTest
{
};

TEST_F (MultiFXChainElementMessages, TogglingThePropertiesTellsTheEditor)
{
    ScalingElement element;
    ChangeCounter changes (element);

    EXPECT_FALSE (element.isShowingProperties());
    element.toggleShowProperties();
    EXPECT_TRUE (element.isShowingProperties());
    // The flag changes at once, but the change message arrives through the message loop, so the
    // loop has to be pumped before the counter can move.
    EXPECT_TRUE (pumpMessagesUntil ([&changes]
                                    { return changes.count > 0; }));
    element.toggleShowProperties();
    EXPECT_FALSE (element.isShowingProperties());
}
