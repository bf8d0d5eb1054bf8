/*
 * Checks what an EQ writes to XML and takes back, and how its settings reach other EQs and the
 * editor layer. A table of settings drives the state tests: a helper changes every entry on a
 * source EQ, and after a read each entry is compared with the changed value or with an untouched
 * EQ. The order in which EQs join the registry decides who keeps an id, so the order of creation
 * inside a test matters. The Alt key, property rows and editors are supplied by scoped objects
 * that must be alive while the code under test runs.
 */
#include "EQTestSupport.h"
#include "framework/fx/MultiFXEditorServices.h"
#include "framework/model/EditorServices.h"
#include "framework/model/ModifierKeysSource.h"
#include "modules/analyser/ChannelSwitches.h"
#include "modules/eq/EQEditorServices.h"
#include "modules/eq/EQInstanceList.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/NamedPropertyRows.h"

#include <gtest/gtest.h>

using namespace eqtest;
using vrakt::test::ChangeCounter;
using vrakt::test::pumpPendingMessages;

namespace
{
/** A setting of the EQ, what a changed state gives it, and whether a flags-1 read takes it. */
struct Setting
{
    const char* name;
    // A plain function pointer, filled by lambdas without captures, so one entry reaches the same
    // setting on the source, the target and an untouched EQ.
    Parameter& (*of) (EQScenes&);
    // Has to differ from the setting's default; otherwise a flags-1 read that took the value by
    // mistake would still pass.
    double changed;
    bool alwaysRead;
};

// Five entries are taken by both kinds of read and the other nine by a full read alone. An entry
// added here is changed on the source and checked after both reads without further code.
const Setting settings[] = {
    { "linPhase", [] (EQScenes& e) -> Parameter&
      { return e.getLinPhaseParameter(); },
      1.0,
      true },
    { "gainQInteraction", [] (EQScenes& e) -> Parameter&
      { return e.getGainQInteractionParameter(); },
      0.7,
      true },
    { "Q", [] (EQScenes& e) -> Parameter&
      { return e.getDefaultQParameter(); },
      0.5,
      true },
    { "order", [] (EQScenes& e) -> Parameter&
      { return e.getTransformer().order; },
      12.0,
      true },
    { "boostRatio", [] (EQScenes& e) -> Parameter&
      { return e.getBoostRatioParameter(); },
      0.4,
      true },
    { "dotScale", [] (EQScenes& e) -> Parameter&
      { return e.getDotScaleParameter(); },
      1.5,
      false },
    { "gridContrast", [] (EQScenes& e) -> Parameter&
      { return e.getGridContrastParameter(); },
      0.6,
      false },
    { "referenceGroup", [] (EQScenes& e) -> Parameter&
      { return e.getReferenceGroupParameter(); },
      3.0,
      false },
    { "monitorFollowChannel", [] (EQScenes& e) -> Parameter&
      { return e.getMonitorFollowChannelParameter(); },
      1.0,
      false },
    { "monitorLegacyMode", [] (EQScenes& e) -> Parameter&
      { return e.getMonitorLegacyModeParameter(); },
      1.0,
      false },
    { "bandlist", [] (EQScenes& e) -> Parameter&
      { return e.getBandListParameter(); },
      1.0,
      false },
    { "showPopUps", [] (EQScenes& e) -> Parameter&
      { return e.getShowPopUpsParameter(); },
      1.0,
      false },
    { "chooseOnCreate", [] (EQScenes& e) -> Parameter&
      { return e.getChooseOnCreateParameter(); },
      1.0,
      false },
    { "lock", [] (EQScenes& e) -> Parameter&
      { return e.getLockParameter(); },
      1.0,
      false },
};

/** An EQ with two band kinds, every setting changed, a scene gain and its own name, colour and parent. */
std::unique_ptr<EQScenes> makeChangedSource (EQScenes* parent)
{
    auto eq = makeRegisteredEq();
    addBand (*eq, 1, 200, 0.4);
    addBand (*eq, 0, 2000, -0.3, 3)->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
    eq->getScene().getGainParameter().setValue (-4.0, nullptr, {}, true);

    for (const auto& s : settings)
        s.of (*eq).setValue (s.changed, nullptr, {}, true);

    // Not in the table because it is not stored. It is turned on here so that a target whose
    // switch stays off shows that the state left it out.
    eq->getInvertQWheelParameter().setValue (1.0, nullptr, {}, true);
    eq->setNameIfChanged ("source");
    eq->setColour (juce::Colours::red);
    eq->setParent (parent);
    return eq;
}

class EQScenesState : public vrakt::test::MessageLoopTest
{
};

TEST_F (EQScenesState, AFlagsOneReadTakesTheSceneAndFiveSettingsAndAFullReadTheRest)
{
    // Has two roles: its id is what the source writes as parent, and its untouched settings supply
    // the default values below. Declared first, it also outlives the source that points to it.
    auto parent = makeRegisteredEq();
    auto source = makeChangedSource (parent.get());

    juce::XmlElement root ("root");
    source->writeXmlElement (root, 0);
    const auto written = root.toString();

    auto* element = root.getChildByName ("eqscenes");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("name"), "source");
    EXPECT_EQ (element->getStringAttribute ("parent"), parent->getId().toString());
    EXPECT_EQ (element->getStringAttribute ("color"), juce::Colours::red.toString());

    juce::StringArray stored;
    for (auto* child : element->getChildWithTagNameIterator ("parameter"))
        stored.add (child->getStringAttribute ("name"));
    EXPECT_TRUE (stored.contains ("Q")) << "the default Q is stored under its own name";
    EXPECT_FALSE (stored.contains ("invertQWheel"));

    for (const int flags : { 1, 0 })
    {
        // A fresh EQ for each pass, so that values taken with one flag cannot show up in the
        // other. It joins the registry after the source, which decides the id check below.
        auto target = makeRegisteredEq();
        const auto id = target->getId();
        const auto name = target->getName();
        const auto colour = target->getColour();
        const auto parentId = target->getParentId();

        target->readXmlElement (root, flags, nullptr);
        EXPECT_EQ (root.toString(), written) << "the element given to a read stays as it was";

        EXPECT_EQ (target->getScene().size(), 2) << flags;
        EXPECT_DOUBLE_EQ (target->getScene().getGainParameter().getValue(), -4.0) << flags;

        for (const auto& s : settings)
        {
            const bool taken = flags == 0 || s.alwaysRead;
            // For example, dotScale must be 1.5 after flags 0 but the untouched 1.0 after flags 1,
            // while Q must be 0.5 after both.
            EXPECT_DOUBLE_EQ (s.of (*target).getValue(), taken ? s.changed : s.of (*parent).getValue()) << s.name << " flags " << flags;
        }

        EXPECT_FALSE (target->getInvertQWheelParameter().isOn()) << "never stored";

        if (flags == 1)
        {
            EXPECT_EQ (target->getId(), id);
            EXPECT_EQ (target->getName(), name);
            EXPECT_EQ (target->getColour(), colour);
            EXPECT_EQ (target->getParentId(), parentId);
        }
        else
        {
            // The source's id belongs to an EQ registered before this one: it is taken.
            EXPECT_EQ (target->getId(), source->getId());
            EXPECT_EQ (target->getName(), "source1");
            EXPECT_EQ (target->getColour(), juce::Colours::red);
            EXPECT_EQ (target->getParent(), parent.get());
        }
    }
}

TEST_F (EQScenesState, AStateSoundsTheSameWhetherReadBeforeOrAfterPreparation)
{
    auto source = makeChangedSource (nullptr);
    source->getTransformer().order.setValue (13, nullptr, {}, true);
    // Undoes the linear-phase settings of the helper, here and on the bands. At order 12 a
    // linear-phase scene has a latency of 3 * 8192 - 1 = 24575 frames, so its answer to the
    // impulse would lie far beyond the 4096 frames compared below.
    source->getLinPhaseParameter().setValue (0.0, nullptr, {}, true);
    for (auto* band : source->getScene().getTypedItems())
        band->getLinearPhaseParameter().setValue (0.0, nullptr, {}, true);

    juce::XmlElement root ("root");
    source->writeXmlElement (root, 0);

    // One instance has played already, the other is prepared only after the read.
    auto prepared = makeEq();
    // Gives the first EQ a band and a filter history of its own, so the read has to replace a
    // scene that has already run.
    addBand (*prepared, 0, 500, 0.2);
    runSilence (*prepared, 2048);
    prepared->readXmlElement (root, 0, nullptr);

    auto late = std::make_unique<EQScenes> (false);
    late->readXmlElement (root, 0, nullptr);
    late->prepareForFrames (hostRate, factor, 1024);

    auto impulse = [] (int n)
    { return TwoLane (n == 0 ? 1.0 : 0.0); };
    std::vector<TwoLane> fromPrepared, fromLate;
    run (*prepared, 4096, impulse, [&] (int, TwoLane y)
         { fromPrepared.push_back (y); });
    run (*late, 4096, impulse, [&] (int, TwoLane y)
         { fromLate.push_back (y); });

    // Compares frames 0, 7, 14 and so on up to 4095, and the ASSERT stops at the first difference
    // instead of reporting hundreds.
    for (size_t i = 0; i < fromLate.size(); i += 7)
        ASSERT_NEAR (fromPrepared[i].lane0(), fromLate[i].lane0(), 1e-12) << i;
}

TEST_F (EQScenesState, AFullReadOfAnIdHeldByALaterEqGivesAFreshIdAndARandomColour)
{
    // The order matters: the id read below belongs to an EQ that joined after the reader, so it is
    // refused. In the flags test the holder had joined first, and its id was taken.
    auto earlier = makeRegisteredEq();
    auto later = makeRegisteredEq();
    later->setColour (juce::Colours::green);

    juce::XmlElement root ("root");
    later->writeXmlElement (root, 0);
    root.getChildByName ("eqscenes")->setAttribute ("eqreference", "kept");
    const auto written = root.toString();

    // The second round reads the same element into an EQ whose id has already been replaced, and
    // must end the same way.
    for (int round = 0; round < 2; ++round)
    {
        earlier->readXmlElement (root, 0, nullptr);
        EXPECT_NE (earlier->getId(), later->getId());
        EXPECT_NE (earlier->getColour(), juce::Colours::green) << "\"color\" is ignored";
        // A colour component has 8 bits, so 0.8 is 204 / 255, and the tolerance of 0.01 leaves
        // about two steps for rounding.
        EXPECT_NEAR (earlier->getColour().getBrightness(), 0.8f, 0.01f);
        EXPECT_EQ (earlier->getColour().getAlpha(), 255);
        EXPECT_EQ (root.toString(), written) << round;
    }

    // Once the holder of the id has gone, the id and the colour are taken.
    const auto heldId = later->getId();
    later.reset();
    EQScenes loose (false);
    loose.readXmlElement (root, 0, nullptr);
    EXPECT_EQ (loose.getId(), heldId);
    EXPECT_EQ (loose.getColour(), juce::Colours::green);
}

TEST_F (EQScenesState, AltCopiesASharedSettingToEveryRegisteredEqUnderOneUndoManager)
{
    auto a = makeRegisteredEq();
    auto b = makeRegisteredEq();
    auto c = makeRegisteredEq();
    EQScenes loose (false);
    juce::UndoManager undo;

    ASSERT_EQ (a->getSharedSettings().size(), 11);
    EXPECT_EQ (a->getSharedSettings()[2], &a->getDotScaleParameter());
    EXPECT_EQ (a->getSharedSettings()[0], &a->getScene().getInputSaturation().getTypeParameter());
    EXPECT_EQ (a->getSharedSettings()[1], &a->getScene().getOutputSaturation().getTypeParameter());
    EXPECT_EQ (a->getSharedSettings()[4], &a->getRealtimeOverSampler().ratio);
    EXPECT_EQ (a->getSharedSettings()[10], &a->getOfflineOverSampler().minRate);

    using Dots = std::vector<double>;
    auto dots = [&]
    { return Dots { a->getDotScaleParameter().getValue(), b->getDotScaleParameter().getValue(), c->getDotScaleParameter().getValue() }; };

    {
        // Stands for a held Alt key until the end of this block; the last edit of the test comes
        // after it.
        const ModifierKeysSource::ScopedOverride alt (juce::ModifierKeys (juce::ModifierKeys::altModifier));
        // JUCE gathers the actions up to the next beginNewTransaction into one undo step, so an
        // edit and its copies revert together: the first undo goes from 0.5 back to 1.5, the
        // second from 1.5 to 1.
        undo.beginNewTransaction();
        b->getDotScaleParameter().setValue (1.5, &undo, {}, true);
        EXPECT_EQ (dots(), (Dots { 1.5, 1.5, 1.5 }));

        undo.beginNewTransaction();
        loose.getDotScaleParameter().setValue (0.5, &undo, {}, true);
        EXPECT_EQ (dots(), (Dots { 0.5, 0.5, 0.5 })) << "an unregistered EQ copies to the registered ones";

        undo.undo();
        EXPECT_EQ (dots(), (Dots { 1.5, 1.5, 1.5 }));
        undo.undo();
        EXPECT_EQ (dots(), (Dots { 1, 1, 1 })) << "one undo reverts every copy";

        // Alt is still held here, so the null undo manager alone stops the copy, and c keeps its
        // 3.
        b->getScene().getInputSaturation().getTypeParameter().setValue (1.0, nullptr, {}, true);
        EXPECT_EQ (c->getScene().getInputSaturation().getTypeParameter().getValue(), 3.0) << "no undo manager, no copy";
    }

    b->getDotScaleParameter().setValue (1.2, &undo, {}, true);
    EXPECT_EQ (dots(), (Dots { 1, 1.2, 1 })) << "without Alt only the edited EQ";
}

TEST_F (EQScenesState, AReferenceGroupChangeMakesTheRegistryBroadcast)
{
    auto eq = makeRegisteredEq();
    ChangeCounter changes (*EQInstanceList::getInstance());
    // Creating the EQ may have queued messages of its own. They are delivered and the count is
    // cleared, so that only the group change is measured.
    pumpPendingMessages();
    changes.count = 0;

    eq->getReferenceGroupParameter().setValue (5, nullptr, {}, true);
    pumpPendingMessages();
    EXPECT_EQ (changes.count, 1);
}

TEST_F (EQScenesState, RandomAndBandColours)
{
    EQScenes eq (false);

    for (int i = 0; i < 5; ++i)
    {
        eq.setRandomColour();
        EXPECT_NEAR (eq.getColour().getBrightness(), 0.8f, 0.01f);
        EXPECT_EQ (eq.getColour().getAlpha(), 255);
    }

    for (int channel : { 0, 1, 2, 3, 4 })
        EXPECT_EQ (eq.getBandColour (channel, &eq), ChannelSwitches::getChannelColour (channel)) << channel;

    // A channel of -1 falls back to the colour of channel 4.
    EXPECT_EQ (eq.getBandColour (-1, &eq), ChannelSwitches::getChannelColour (4));
}

TEST_F (EQScenesState, PropertyRowsComeThroughTheParameterHookInTheirOrder)
{
    EQScenes eq (false);
    EXPECT_TRUE (eq.getPropertyComponents().isEmpty()) << "no editor layer, no rows";

    const vrakt::test::NamedPropertyRows hook { vrakt::test::NamedPropertyRows::Start::empty };
    juce::OwnedArray<juce::PropertyComponent> rows;
    // The call returns raw pointers, and the OwnedArray takes over deleting them.
    rows.addArray (eq.getPropertyComponents());

    juce::StringArray names;
    for (auto* row : rows)
        names.add (row->getName());

    // Two rows share the name type, so the joined text and not a lookup by name pins the order.
    // invertQWheel has a row although it is never stored.
    EXPECT_EQ (names.joinIntoString (" "), "mono referenceGroup order showPopUps gridContrast chooseOnCreate monitorFollowChannel monitorLegacyMode linPhase Q gainQInteraction boostRatio invertQWheel type type dotScale");
}

/** Stands in for the EQ editor and the chain editors: components named after what made them. */
struct Editors final : public EQEditorServices, public MultiFXEditorServices
{
    Editors()
    {
        // One object answers for both interfaces, so it is registered under each. The registration
        // refers to this object, which has to stay alive and in place while the hooks are in use.
        scope.provide<EQEditorServices> (*this);
        scope.provide<MultiFXEditorServices> (*this);
    }

    // Static, so that a test can make a component without going through a hook. The height of 10
    // is chosen apart from the 28 that a list row must end up with.
    static std::unique_ptr<juce::Component> named (const juce::String& name)
    {
        auto c = std::make_unique<juce::Component>();
        c->setName (name);
        c->setSize (300, 10);
        return c;
    }

    std::unique_ptr<juce::Component> createPanel (EQScenes& eq, bool withResizer) override { return named (eq.getName() + (withResizer ? " window" : " window without resizer")); }
    std::unique_ptr<juce::Component> createToolbar (EQScenes& eq) override { return named (eq.getName() + " toolbar"); }
    std::unique_ptr<juce::Component> createElementRow (MultiFXChainElement& e) override { return named (e.getName() + " row"); }
    std::unique_ptr<juce::Component> createCompactPanel (MultiFXChainElement& e) override { return named (e.getName() + " compact"); }

    std::unique_ptr<juce::Component> createFullEditor (MultiFXChainElement& e, std::unique_ptr<juce::Component> inner) override
    {
        // inner belongs to this call and is destroyed when it returns; only its name lives on,
        // inside the new component's name.
        return named (e.getName() + " editor around " + (inner != nullptr ? inner->getName() : "nothing"));
    }

    EditorServices::ScopedOverride scope;
};

TEST_F (EQScenesState, EditorsComeFromTheHooksOnceTheyAreInstalled)
{
    EQScenes eq (false);
    EXPECT_EQ (eq.createCompactGUI (nullptr), nullptr);
    EXPECT_EQ (eq.createToolbar(), nullptr);
    EXPECT_EQ (std::unique_ptr<juce::Component> (eq.createContextEditor()), nullptr);
    EXPECT_EQ (eq.createListComponent(), nullptr);

    const Editors editors;
    // The component passed in is not the one that comes back: the result is a new panel, made with
    // the resizer.
    EXPECT_EQ (eq.createCompactGUI (Editors::named ("old"))->getName(), "EQ window");
    EXPECT_EQ (eq.createToolbar()->getName(), "EQ toolbar");
    EXPECT_EQ (std::unique_ptr<juce::Component> (eq.createContextEditor())->getName(), "EQ editor around EQ window without resizer");

    const auto row = eq.createListComponent();
    EXPECT_EQ (row->getName(), "EQ row");
    // The hook made the row 300 by 10, so the height of 28 comes from createListComponent, which
    // keeps the width.
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 300, 28));
}
} // namespace
