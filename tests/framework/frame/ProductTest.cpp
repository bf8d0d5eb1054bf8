/*
 * Takes products through construction, preset creation and loading, and the saving and loading of
 * their default state. The fixture gives each test its own folders, scripted dialogs and frame.
 * Whatever a constructor is meant to pick up, such as a config, help or translation file or a help
 * text service, is put in place before the product is made. Products are made with new on the
 * fixture's frame, which then returns the product from getProduct, and the tests do not delete
 * them.
 */
#include "PresetTestProduct.h"
#include "TestProduct.h"

#include "framework/model/EditorServices.h"
#include "framework/model/HelpTitles.h"
#include "framework/model/MakerFolders.h"
#include "framework/model/Translate.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

namespace
{
class ProductTest : public vrakt::test::MessageLoopTest
{
protected:
    // Creates the folders on the way, so a path such as "shared/help.txt" can be given directly.
    // Existing content is replaced.
    juce::File writeCommon (const juce::String& path, const juce::String& text)
    {
        const auto file = folders.getCommon().getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // The order matters: folders and dialogs are built before the frame and destroyed after it, so
    // they are there for the frame's whole life.
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    VraktFrame frame;
};

// Notes the name of each product that asks for its help texts. It has to exist before the product,
// because the request comes during construction.
struct RecordingHelpTexts final : public Product::HelpTexts
{
    RecordingHelpTexts() { scope.provide<HelpTexts> (*this); }

    void loadForProduct (Product& product) override { names.add (product.getName()); }

    juce::StringArray names;
    // Keeps the other services in place and replaces just this one. As the last member it is
    // destroyed first, while the names are still alive.
    EditorServices::ScopedOverride scope { EditorServices::ScopedOverride::Start::keepingTheOthers };
};
} // namespace

TEST_F (ProductTest, ConfigFileSetsAndOffersTheOpenGLSwitch)
{
    struct Case
    {
        const char* config; // null: no file
        bool on, offered;
    };

    // Only the value 1 turns the switch on and only 0 withdraws the offer. A missing attribute and
    // a text that does not parse both act like a missing file.
    for (const auto& c : { Case { nullptr, false, true }, Case { "<config openGL='0'/>", false, false }, Case { "<config openGL='1'/>", true, true }, Case { "<config/>", false, true }, Case { "not xml", false, true } })
    {
        const auto file = folders.getCommon().getChildFile ("config.xml");
        // Removes the file of the previous round, so that a case without a config finds none
        // wherever it stands in the list.
        file.deleteFile();

        if (c.config != nullptr)
            file.replaceWithText (c.config);

        auto* product = new TestProduct (&frame);
        EXPECT_EQ (product->getOpenGLParameter().isOn(), c.on) << (c.config != nullptr ? c.config : "(none)");
        EXPECT_EQ (product->isOpenGLOffered(), c.offered) << (c.config != nullptr ? c.config : "(none)");
    }
}

TEST_F (ProductTest, ConstructionLoadsHelpTextsAndTheTranslationTable)
{
    // The table is looked up by section and then by key: "PresetList" and "next" lead to "weiter".
    writeCommon ("TestProduct/" + Translate::getFileName(), R"({ "PresetList": { "next": "weiter" } })");
    RecordingHelpTexts helpTexts;

    auto* product = new TestProduct (&frame);

    // Comparing the whole list also proves that the texts were asked for just once.
    EXPECT_EQ (helpTexts.names, juce::StringArray ("TestProduct"));
    EXPECT_EQ (Translate::getInstance()->getText ("PresetList", "next"), "weiter");
    EXPECT_EQ (frame.getProduct(), product);
    EXPECT_EQ (product->getFrame(), &frame);
    EXPECT_EQ (product->getDataFolder(), folders.getCommon().getChildFile ("TestProduct"));
    EXPECT_EQ (product->getHelpDelayParameter().getValue(), 0.2);
    EXPECT_EQ (product->getHelpDelayParameter().getDisplayName(), "help delay");
    EXPECT_EQ (product->getOpenGLParameter().getDisplayName(), "openGL");
    EXPECT_EQ (product->getPropertySectionName(), "global settings");
    EXPECT_EQ (product->getDefaultEditorBounds(), juce::Rectangle<float> (0.0f, 0.0f, 900.0f, 556.2306f));
    EXPECT_EQ (product->getPresetList(), nullptr);

    // The table sits in the shared Translate instance and would otherwise still be there for later
    // tests.
    Translate::getInstance()->setTable ({});
}

// Host parameter names come from the help titles the product reads, never from the editor layer.
TEST_F (ProductTest, ConstructionReadsTheHelpTitlesThatNameTheParameters)
{
    // The common file pulls in the shared one, which names itself again and must not loop. The
    // title is the part after the first slash, so OpenGL becomes "Graphics" and the rest is
    // dropped. The product's own entry replaces "Delay of help" with "Hover delay", its extra #
    // being ignored in the id. Its @ line must not bring in the title "wrong". An id with no
    // title, like Gone or Empty, serves as its own title, while an unknown id gives an empty text.
    writeCommon ("help.txt", "@ shared @\n#HelpDelay/Delay of help\n#Gone\n");
    writeCommon ("shared/help.txt", "#OpenGL/Graphics/{\"multi\": true}/ignored\n@ shared\n");
    writeCommon ("TestProduct/help.txt", "#Help#Delay/Hover delay\n@ notAnInclude\n#Empty/\n");
    writeCommon ("notAnInclude/help.txt", "#OpenGL/wrong\n");

    // Made without keepingTheOthers and given no service; it has to stand while the product is
    // being built.
    EditorServices::ScopedOverride noEditor;
    auto* product = new TestProduct (&frame);

    EXPECT_EQ (product->getHelpDelayParameter().getDisplayName(), "Hover delay");
    EXPECT_EQ (product->getOpenGLParameter().getDisplayName(), "Graphics");
    EXPECT_EQ (HelpTitles::getInstance().getTitle ("Gone"), "Gone");
    EXPECT_EQ (HelpTitles::getInstance().getTitle ("Empty"), "Empty");
    EXPECT_EQ (HelpTitles::getInstance().getTitle ("missing"), "");
}

TEST_F (ProductTest, APresetHoldsHostParametersTheSwitchAndTheUIState)
{
    auto* product = new TestProduct (&frame);
    const auto preset = product->createPreset (nullptr, 1);

    EXPECT_EQ (preset->getTagName(), "preset");
    EXPECT_EQ (preset->getStringAttribute ("type"), "TestProduct");
    EXPECT_EQ (preset->getStringAttribute ("version"), "1.1000000238418579102");

    juce::StringArray children;

    for (auto* child : preset->getChildIterator())
        children.add (child->getTagName() + ":" + child->getStringAttribute ("name"));

    // The order of the children counts here. The last entry ends in a bare colon because the
    // uistate element has no name.
    EXPECT_EQ (children, juce::StringArray ({ "parameters:pluginParameters", "parameter:openGL", "uistate:" }));
    // The element is written even when there is no state to store.
    EXPECT_EQ (preset->getChildByName ("uistate")->getNumChildElements(), 0);
}

TEST_F (ProductTest, LoadingAPresetKeepsTheUIStateWhenThePresetHasNone)
{
    auto* product = new TestProduct (&frame);
    product->getUIState().createNewChildElement ("state")->setAttribute ("id", "UI");
    const auto withUIState = product->createPreset (nullptr, 1);

    product->getUIState().deleteAllChildElements();
    product->level.setValue (0.9, nullptr, {}, true);
    // The preset was made while the product had a UI state, so that part is taken out and deleted
    // by hand. The level of 0.5 is still in it and proves below that the preset was really loaded.
    withUIState->removeChildElement (withUIState->getChildByName ("uistate"), true);
    product->loadPreset (nullptr, *withUIState, nullptr, 1);

    EXPECT_EQ (product->level.getValue(), 0.5);
    EXPECT_EQ (product->getUIState().getNumChildElements(), 0);

    // The opposite case: a stored state without any parameters is taken over by the product.
    const auto stored = juce::parseXML ("<preset><uistate><state id='UI'/></uistate></preset>");
    product->loadPreset (nullptr, *stored, nullptr, 1);
    EXPECT_NE (product->getUIState().getChildByName ("state"), nullptr);
}

TEST_F (ProductTest, TheDefaultStateIsSavedAskedBeforeOverwritingAndLoaded)
{
    auto* product = new PresetTestProduct (&frame);
    product->level.setValue (0.8, nullptr, {}, true);
    product->colour = "green";

    ASSERT_TRUE (product->saveAsDefault());
    EXPECT_TRUE (dialogs.questions.empty());

    const auto file = folders.getUser().getChildFile ("TarnvelPro/default.xml");
    ASSERT_EQ (product->getDefaultFile(), file);
    const auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "preset");
    EXPECT_EQ (saved->getStringAttribute ("colour"), "green"); // flags 1: the product's own createPreset
    EXPECT_NE (saved->getChildByName ("presettestproduct"), nullptr);

    // Declining leaves the file as it was.
    product->level.setValue (0.1, nullptr, {}, true);
    // Answers are queued before the call that asks. 0 declines, and 1, further down, accepts the
    // overwrite.
    dialogs.menuAnswers.push_back (0);
    EXPECT_FALSE (product->saveAsDefault());
    // The single question belongs to this second save; the first one found no file and did not
    // ask.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, juce::StringArray ("overwrite current settings?"));

    // Level and colour now both differ from the saved values. Getting 0.8 and "green" back proves
    // that the declined save did not write 0.1.
    product->colour = "grey";
    product->loadDefault();
    EXPECT_EQ (product->level.getValue(), 0.8);
    EXPECT_EQ (product->colour, "green");

    product->level.setValue (0.3, nullptr, {}, true);
    dialogs.menuAnswers.push_back (1);
    EXPECT_TRUE (product->saveAsDefault());
    product->level.setValue (0.6, nullptr, {}, true);
    product->loadDefault();
    EXPECT_EQ (product->level.getValue(), 0.3);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (ProductTest, AMissingOrBrokenDefaultChangesNothing)
{
    auto* product = new PresetTestProduct (&frame);
    // 0.7 is not the level's initial 0.5, so a reset to defaults would be noticed as well.
    product->level.setValue (0.7, nullptr, {}, true);

    product->loadDefault();
    EXPECT_EQ (product->level.getValue(), 0.7);

    ASSERT_TRUE (product->getDefaultFile().create());
    // The text breaks off inside a tag, so it cannot be parsed.
    product->getDefaultFile().replaceWithText ("<preset><parameters");
    product->loadDefault();
    EXPECT_EQ (product->level.getValue(), 0.7);
}

TEST_F (ProductTest, AFailedDefaultWriteIsShown)
{
    auto* product = new PresetTestProduct (&frame);

    // Where the product's folder should be lies a file: nothing can be written below it, not even as root.
    const auto blocker = folders.getUser().getChildFile ("TarnvelPro");
    ASSERT_TRUE (blocker.replaceWithText ("kept"));

    EXPECT_FALSE (product->saveAsDefault());
    // No answer is queued: default.xml cannot exist below a regular file, so no overwrite question
    // comes before the message.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");
    EXPECT_EQ (dialogs.questions[0].message, "Couldn't write to the specified file!");
    EXPECT_EQ (blocker.loadFileAsString(), "kept");
}
