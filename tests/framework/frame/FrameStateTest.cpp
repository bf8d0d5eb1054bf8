/*
 * Tests the XML that a frame stores for its host and what loading it restores. createStateXml
 * gathers the frame's attributes, the global parameters and either the preset list or, without
 * one, the plugin parameters; setStateFromXml applies such an element and then leaves the undo
 * history empty. Most tests save a state, alter the element or the frame, load it and compare,
 * often by the text of a second save. The last part covers UI state that presets leave out but the
 * frame's state still carries.
 */
#include "PresetTestProduct.h"
#include "TestProduct.h"

#include "framework/model/AudioThreadLocks.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

namespace
{
// Keeps the order of the attributes, so comparing the result also pins their sequence and not just
// their presence.
juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;

    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));

    return names;
}

// Adds the name attribute where there is one, since several children share a tag: a parameter
// named openGL becomes "parameter:openGL", while a plain child gives its tag alone.
juce::StringArray childTags (const juce::XmlElement& e)
{
    juce::StringArray tags;

    for (auto* child : e.getChildIterator())
        tags.add (child->getTagName() + (child->hasAttribute ("name") ? ":" + child->getStringAttribute ("name") : juce::String()));

    return tags;
}

class FrameStateTest : public vrakt::test::MessageLoopTest
{
protected:
    // Comes first so that the temporary folders are in place before the frame and product are
    // built, and stay until both are gone.
    vrakt::test::TempMakerFolders folders;
    VraktFrame frame;
    PresetTestProduct* product = new PresetTestProduct (&frame);
    // Dereferenced at once, so the product of this fixture must have a preset list.
    PresetListBase& presets = *product->getPresetList();
};
} // namespace

TEST_F (FrameStateTest, ANewFrameWritesTheElementAsHostsStoreIt)
{
    const auto state = frame.createStateXml();

    EXPECT_EQ (state->getTagName(), "TarnvelPro");
    // Literal names and values are used here because saved sessions hold this very text; a renamed
    // or moved attribute has to fail the test.
    EXPECT_EQ (attributeNames (*state), juce::StringArray ({ "instanceid", "guiw", "guih", "bypassed", "version", "colour" }));
    EXPECT_EQ (state->getStringAttribute ("instanceid"), frame.getId().toString());
    EXPECT_EQ (state->getStringAttribute ("instanceid").length(), 32);
    EXPECT_EQ (state->getStringAttribute ("guiw"), "900");
    EXPECT_EQ (state->getStringAttribute ("guih"), "556");
    EXPECT_EQ (state->getStringAttribute ("bypassed"), "0");
    // The version is a float widened to double, so 1.1 shows the digits of its nearest float.
    EXPECT_EQ (state->getStringAttribute ("version"), "1.1000000238418579102");
    EXPECT_EQ (state->getStringAttribute ("colour"), "red");

    EXPECT_EQ (childTags (*state), juce::StringArray ({ "KEYMAPPINGS", "parameter:showHelp", "parameter:helpDelay", "presetlistbase" }));

    const auto* list = state->getChildByName ("presetlistbase");
    EXPECT_EQ (attributeNames (*list), juce::StringArray ({ "type", "id", "lastfile" }));
    EXPECT_EQ (list->getStringAttribute ("type"), "TarnvelPro");
    EXPECT_EQ (list->getStringAttribute ("id"), presets.getId().toString());
    EXPECT_EQ (list->getStringAttribute ("lastfile"), "");
    EXPECT_EQ (childTags (*list), juce::StringArray ({ "preset", "snapshots" }));

    // The check of the list's children above has established that the preset comes first.
    const auto* current = list->getFirstChildElement();
    EXPECT_EQ (current->getStringAttribute ("type"), "TarnvelPro");
    EXPECT_EQ (current->getStringAttribute ("presetName"), "(select TarnvelPro preset)");
    EXPECT_EQ (childTags (*current), juce::StringArray ({ "parameters:pluginParameters", "parameter:openGL", "uistate" }));
}

TEST_F (FrameStateTest, AProductWithoutPresetListStoresTheHostParameters)
{
    VraktFrame plain;
    new TestProduct (&plain);
    const auto state = plain.createStateXml();

    // With no preset list to hold them, the plugin parameters sit directly in the frame's element.
    EXPECT_EQ (childTags (*state), juce::StringArray ({ "KEYMAPPINGS", "parameter:showHelp", "parameter:helpDelay", "parameters:pluginParameters" }));
    EXPECT_TRUE (state->hasAttribute ("version"));
}

TEST_F (FrameStateTest, ARoundTripRestoresTheProductKeepsTheIdentityAndEmptiesTheHistory)
{
    // Goes through the history, so there is an undo step to lose; the help delay below is set
    // without one.
    product->level.setValue (0.75, frame.getHistory(), "level", true);
    product->colour = "blue";
    product->getHelpDelayParameter().setValue (1.5, nullptr, {}, true);
    presets.takeSnapshot();
    frame.setEditorSize (1000, 700);
    ASSERT_TRUE (frame.getHistory()->canUndo());

    const auto state = frame.createStateXml();

    VraktFrame other;
    // The product has to exist before the state is loaded, as it receives the values.
    auto* restored = new PresetTestProduct (&other);
    other.setStateFromXml (*state);

    // Loading takes over the stored ids, so a reopened session is the same instance as before.
    EXPECT_EQ (other.getId(), frame.getId());
    EXPECT_EQ (restored->getPresetList()->getId(), presets.getId());
    EXPECT_EQ (restored->level.getValue(), 0.75);
    EXPECT_EQ (restored->colour, "blue");
    EXPECT_EQ (restored->getHelpDelayParameter().getValue(), 1.5);
    EXPECT_EQ (restored->getPresetList()->getNumSnapshots(), 1);
    EXPECT_EQ (other.getEditorWidth(), 1000);
    // Comparing the text of a second save covers everything that is stored, including what the
    // lines above do not name.
    EXPECT_EQ (other.createStateXml()->toString(), state->toString());

    // Loads into the frame that has the undo step: its values stay the same, but the history must
    // be empty afterwards.
    frame.setStateFromXml (*state);
    EXPECT_FALSE (frame.getHistory()->canUndo());
    EXPECT_EQ (frame.createStateXml()->toString(), state->toString());
}

TEST_F (FrameStateTest, BypassedTurnsPowerOffWithOneMessage)
{
    auto state = frame.createStateXml();
    state->setAttribute ("bypassed", "1");
    // Attached before loading, and read after pumping because the change message arrives through
    // the message loop.
    vrakt::test::ChangeCounter powerChanges (frame.getPowerParameter());

    frame.setStateFromXml (*state);
    vrakt::test::pumpPendingMessages();
    EXPECT_TRUE (frame.isBypassed());
    EXPECT_EQ (powerChanges.count, 1);

    frame.setStateFromXml (*state);
    vrakt::test::pumpPendingMessages();
    // The power is already off, so loading the same state again must not send a second message.
    EXPECT_EQ (powerChanges.count, 1);
}

TEST_F (FrameStateTest, MissingOrBadInstanceIdsKeepTheIdentity)
{
    const auto id = frame.getId();

    // In turn: no attribute, an empty one, plain text, 32 characters ending in a g that is no hex
    // digit, and 33 digits. The cast gives all the entries one type, since nullptr has a type of
    // its own.
    for (const auto* text : { (const char*) nullptr, "", "not-an-id", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0" })
    {
        auto state = frame.createStateXml();

        if (text == nullptr)
            state->removeAttribute ("instanceid");
        else
            state->setAttribute ("instanceid", text);

        frame.setStateFromXml (*state);
        // The null case gets a text of its own because a null char pointer must not be streamed.
        EXPECT_EQ (frame.getId(), id) << (text != nullptr ? text : "(none)");
    }

    const juce::Uuid another;
    auto state = frame.createStateXml();
    state->setAttribute ("instanceid", another.toString());
    frame.setStateFromXml (*state);
    // The counterpart to the loop: a well-formed id is taken over, so the cases above were kept
    // out by their form.
    EXPECT_EQ (frame.getId(), another);
}

TEST_F (FrameStateTest, AnEmptyStateChangesNoPresetsButStillClearsTheHistory)
{
    presets.takeSnapshot();
    product->level.setValue (0.25, frame.getHistory(), "level", true);

    frame.setStateFromXml (juce::XmlElement ("TarnvelPro"));

    EXPECT_EQ (presets.getNumSnapshots(), 1);
    EXPECT_EQ (presets.getCurrentPreset(), nullptr);
    // The level keeps its value, but the step that set it can no longer be undone.
    EXPECT_EQ (product->level.getValue(), 0.25);
    EXPECT_FALSE (frame.getHistory()->canUndo());
}

TEST_F (FrameStateTest, ListElementWithoutSnapshotsKeepsTheSnapshots)
{
    presets.takeSnapshot();
    auto state = frame.createStateXml();
    auto* list = state->getChildByName ("presetlistbase");
    list->removeChildElement (list->getChildByName ("snapshots"), true);
    // Taken after the state was saved, so 2 can only be the untouched list; restoring the saved
    // count would give 1 and emptying it 0.
    presets.takeSnapshot();

    frame.setStateFromXml (*state);
    EXPECT_EQ (presets.getNumSnapshots(), 2);
}

namespace
{
/** A product whose presets leave the UI state out, as the instrument's do. */
class ViewlessPresetProduct final : public SimpleProduct<Preset>
{
public:
    explicit ViewlessPresetProduct (VraktFrame* frame)
        : SimpleProduct<Preset> (frame, "TarnvelPro")
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    // Uses the plain Preset class, and what that class writes has no uistate element, as the saved
    // file below confirms.
    std::unique_ptr<Preset> createPreset (PresetListBase*, int) override
    {
        return std::make_unique<Preset> (getName(), (double) getVersion());
    }
};

// Replaces the whole UI state, so there is a single zoom element however often this is called.
void setZoom (Product& p, double xzoom)
{
    auto& uiState = p.getUIState();
    uiState.deleteAllChildElements();
    auto* zoom = uiState.createNewChildElement ("state")->createNewChildElement ("zoom");
    zoom->setAttribute ("xzoom", xzoom);
}

// Returns -1 if either level is missing, a value that setZoom is never given here, so absence
// cannot pass for a zoom.
double zoomOf (Product& p)
{
    auto* state = p.getUIState().getChildByName ("state");
    auto* zoom = state != nullptr ? state->getChildByName ("zoom") : nullptr;
    return zoom != nullptr ? zoom->getDoubleAttribute ("xzoom") : -1.0;
}
} // namespace

TEST_F (FrameStateTest, TheStateKeepsTheUIStateThatThePresetsLeaveOutAndGivesItBackOutsideTheRenderLock)
{
    VraktFrame viewlessFrame;
    auto* viewless = new ViewlessPresetProduct (&viewlessFrame);
    auto& list = *viewless->getPresetList();
    // Set before the snapshot and the save, so both had a UI state that they could have included.
    setZoom (*viewless, 3.0);
    list.takeSnapshot();

    vrakt::test::ScriptedDialogService dialogs;
    // Queues the answer to the file dialog that savePresetAs opens. The name has no extension, and
    // the preset is then read back as mine.xml.
    dialogs.fileAnswers.push_back ({ list.getUserFolder().getChildFile ("mine") });
    ASSERT_NE (list.savePresetAs(), nullptr);
    const auto saved = juce::parseXML (list.getUserFolder().getChildFile ("mine.xml"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getChildByName ("uistate"), nullptr) << "a preset of the user's";

    const auto state = viewlessFrame.createStateXml();
    auto* current = state->getChildByName ("presetlistbase")->getChildByName ("preset");
    ASSERT_NE (current, nullptr);
    ASSERT_NE (current->getChildByName ("uistate"), nullptr);
    // The current preset inside the frame's state does carry the UI state, unlike the file. False
    // means that the order of attributes counts as well.
    EXPECT_TRUE (current->getChildByName ("uistate")->isEquivalentTo (&viewless->getUIState(), false));
    EXPECT_EQ (state->getChildByName ("presetlistbase")->getChildByName ("snapshots")->getFirstChildElement()->getChildByName ("uistate"), nullptr);

    VraktFrame other;
    auto* restored = new ViewlessPresetProduct (&other);
    // A different zoom to begin with, so the 3.0 expected later has to come from the loaded state.
    setZoom (*restored, 1.0);
    juce::StringArray breaches;
    // Armed around the load alone, so breaches from setup are not collected. It is disarmed right
    // after because the callback refers to a local array.
    AudioThreadLocks::arm ([&] (const juce::String& breach)
                           { breaches.add (breach); });
    other.setStateFromXml (*state);
    AudioThreadLocks::arm (nullptr);

    EXPECT_TRUE (breaches.isEmpty()) << breaches.joinIntoString ("; ");
    EXPECT_EQ (zoomOf (*restored), 3.0);
    EXPECT_EQ (other.createStateXml()->toString(), state->toString());

    // A state saved before the UI state went into it leaves the views as they are.
    auto older = std::make_unique<juce::XmlElement> (*state);
    auto* olderPreset = older->getChildByName ("presetlistbase")->getChildByName ("preset");
    olderPreset->removeChildElement (olderPreset->getChildByName ("uistate"), true);
    // Neither the 3.0 of the state nor the 1.0 from before, so both a restored and a reset view
    // would be noticed.
    setZoom (*restored, 2.0);
    other.setStateFromXml (*older);
    EXPECT_EQ (zoomOf (*restored), 2.0);
}
