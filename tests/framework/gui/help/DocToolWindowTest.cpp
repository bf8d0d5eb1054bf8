/*
 * Drives the documentation tool as a user would, with key presses and mouse moves sent to the peer
 * of a root component, and checks the resulting window, entries, pictures and written files. The
 * tool is one object for the whole process, so the fixture clears its window and image cache
 * around the tests. Help is loaded before anything is looked up, and the root must be shown before
 * press() or a mouse event can reach it. Edits travel from the window's text editor into the
 * entries and from there, on request, into the help file or the manual.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/help/DocToolWindow.h"
#include "support/CapturingLogger.h"
#include "support/MessageLoopFixture.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TempMakerFolders.h"

namespace
{
class DocProduct final : public Product
{
public:
    // The name matches the folder load() writes to, and it is also the source recorded for entries
    // made by pointing at a component.
    DocProduct()
        : Product (nullptr, "DocProduct")
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
};

// One flat colour fills the bounds, so the pixels of a picture depend on colour and size alone.
// paint() reads the colour when it is called, so changing the field is enough to alter the next
// picture.
struct Box final : public juce::Component
{
    Box (const juce::String& id, juce::Rectangle<int> bounds, juce::Colour c)
        : colour (c)
    {
        setComponentID (id);
        setBounds (bounds);
    }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    juce::Colour colour;
};

// The command modifier is Ctrl on Windows and Linux and Cmd on macOS, so the shortcuts are written
// once for all platforms.
const auto toolKeys = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier);

class DocToolWindowTest : public vrakt::test::GuiTest
{
protected:
    DocToolWindowTest()
    {
        // The tool is process-wide; each test starts without its window and pictures.
        tool.window.reset();
        tool.imageCache.clear();
        // The boxes in the tests are placed within this area, and the screenshot test expects a
        // picture of exactly this size.
        root.setBounds (0, 0, 400, 300);
    }

    ~DocToolWindowTest() override
    {
        // The tool outlives root, so the link between them is cut here. Tests that never added the
        // listener are unaffected, as removing an unknown listener does nothing.
        root.removeKeyListener (&tool);
        tool.window.reset();
        // Queued messages are delivered while root and product still exist, since members are
        // destroyed after this body.
        vrakt::test::pumpPendingMessages();
    }

    void writeHelp (const juce::String& path, const juce::String& text)
    {
        const auto file = folders.getCommon().getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, nullptr);
    }

    // Writes the file first, because making the product is what reads it. A failing ASSERT here
    // leaves only this helper and not the calling test; the same holds for showRoot().
    void load (const juce::String& productHelp)
    {
        writeHelp ("DocProduct/help.txt", productHelp);
        product = std::make_unique<DocProduct>();
        ASSERT_NE (tool.getStore(), nullptr);
    }

    void showRoot()
    {
        // Gives root a native window of its own and with it the peer that press() and the mouse
        // events are sent to.
        root.addToDesktop (0);
        root.setVisible (true);
        ASSERT_NE (root.getPeer(), nullptr);
    }

    bool press (juce::juce_wchar key, juce::ModifierKeys mods = toolKeys)
    {
        // Without a focused component the peer offers the key to root, where the tool listens.
        // Otherwise a text editor in the tool's window could have the focus and take the key.
        juce::Component::unfocusAllComponents();
        return root.getPeer()->handleKeyPress (juce::KeyPress ((int) key, mods, 0));
    }

    // Returns a plain pointer that keeps nothing alive, or null if the key has no entry. The tests
    // ask again after a reload instead of holding on to it.
    juce::DynamicObject* entry (const juce::String& key) { return tool.getStore()->entries->getProperty (key).getDynamicObject(); }

    juce::Array<juce::File> pictures() const { return tool.imagesFolder.findChildFiles (juce::File::findFiles, false, "*.png"); }

    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScopedEnvironmentVariable home { "HOME", folders.getUser().getFullPathName() };
    std::unique_ptr<DocProduct> product;
    DocTool& tool = *DocTool::getInstance();
    Box root { {}, {}, juce::Colours::black };
};
} // namespace

TEST_F (DocToolWindowTest, ShortcutsReloadOpenOneWindowAndReplaceTheScreenshot)
{
    load ("#gear/Gear\ntext\n");
    showRoot();
    root.addKeyListener (&tool);

    // No modifier, then only one of the two: neither may open the window.
    press ('=', {});
    press ('=', juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (tool.window, nullptr) << "shift and command both";

    press ('=');
    ASSERT_NE (tool.window, nullptr);
    auto* first = tool.window.get();
    EXPECT_EQ (first->getName(), "DocTool");
    EXPECT_NE (dynamic_cast<DocToolWindow*> (first->getContentComponent()), nullptr);

    writeHelp ("DocProduct/help.txt", "#gear/Gear\ntext\n#new/New\n");
    // Hiding the window makes its reuse visible: after the next press it must be the same object
    // and still hidden, while the entry added to the file has been read.
    first->setVisible (false);
    press ('=');
    EXPECT_EQ (tool.window.get(), first) << "a second \"=\" opens no second window";
    EXPECT_FALSE (first->isVisible());
    EXPECT_NE (entry ("new"), nullptr) << "but it reloads";

    // Different colours tell the two screenshots apart, so the pixel check below proves that the
    // second replaced the first.
    root.colour = juce::Colours::red;
    press ('#');
    root.colour = juce::Colours::blue;
    press ('#');
    // The pattern is wider than the final name so that a leftover temporary file would be counted
    // too.
    const auto shots = product->getDataFolder().findChildFiles (juce::File::findFiles, false, "*screenshot*");
    ASSERT_EQ (shots.size(), 1) << "one file, no temporary left";
    EXPECT_EQ (shots[0].getFileName(), "screenshot.png");
    const auto shot = juce::ImageFileFormat::loadFrom (shots[0]);
    ASSERT_TRUE (shot.isValid());
    EXPECT_EQ (shot.getBounds(), root.getLocalBounds());
    EXPECT_EQ (shot.getPixelAt (200, 150), juce::Colours::blue) << "the second picture";
}

TEST_F (DocToolWindowTest, CapturesDocumentedVisibleComponentsOncePerPicture)
{
    // Only "gear" has "multi" set, so it alone may collect more than one picture.
    load ("#gear/Gear/{\"multi\": true}\n#once/Once\n#panel/Panel\n#knob/Knob\n#covered/Covered\n#hidden/Hidden\n");

    Box gear ("gear", { 10, 10, 50, 40 }, juce::Colours::red);
    Box once ("once", { 70, 10, 30, 30 }, juce::Colours::green);
    Box panel ("panel", { 10, 100, 200, 100 }, juce::Colours::grey);
    Box inner ({}, { 20, 20, 150, 60 }, juce::Colours::darkgrey);
    Box knob ("knob", { 10, 10, 20, 20 }, juce::Colours::yellow);
    Box covered ("covered", { 250, 10, 40, 40 }, juce::Colours::orange);
    Box veil ({}, { 240, 0, 60, 60 }, juce::Colours::white);
    Box hidden ("hidden", { 250, 100, 40, 40 }, juce::Colours::orange);
    Box cover ({}, { 240, 90, 60, 60 }, juce::Colours::white);
    veil.setAlpha (0.0f);

    // Later siblings lie in front of earlier ones, so the order matters: veil has to follow
    // covered, and cover has to follow hidden. Each of the two encloses its partner completely,
    // for example covered at x 250 to 290 within veil at 240 to 300.
    for (auto* c : { &gear, &once, &panel, &covered, &veil, &hidden, &cover })
        root.addAndMakeVisible (c);

    // inner has no ID, so knob is a documented component whose direct parent is not documented.
    panel.addAndMakeVisible (inner);
    inner.addAndMakeVisible (knob);
    showRoot();

    EXPECT_FALSE (tool.imagesFolder.exists()) << "loading makes no folder";
    tool.captureAll (&root);
    EXPECT_TRUE (tool.imagesFolder.isDirectory()) << "the first picture does";

    // Sorted because a directory listing has no guaranteed order, and joined so that one
    // comparison shows every name on failure.
    const auto names = [this]
    {
        juce::StringArray result;
        for (auto& f : pictures())
            result.add (f.getFileName());
        result.sort (false);
        return result.joinIntoString (" ");
    };
    EXPECT_EQ (names(), "covered0.png gear0.png knob0.png once0.png panel0.png") << "under an alpha-0 veil yes, under an opaque cover no";

    // The documented grandchild inside the undocumented container, relative to the panel.
    const auto variations = entry ("panel")->getProperty ("variations");
    ASSERT_EQ (variations.size(), 1);
    const auto& variation = variations[0];
    EXPECT_EQ (variation["img"].toString(), "panel0.png");
    // The outer bounds are screen coordinates, while those of the children below are relative to
    // the pictured component.
    EXPECT_EQ ((int) variation["bounds"]["x"], panel.getScreenX());
    ASSERT_EQ (variation["children"].size(), 1);
    EXPECT_EQ (variation["children"][0]["key"].toString(), "knob");
    // knob sits at 10, 10 in inner and inner at 20, 20 in the panel, which adds up to 30, 30.
    EXPECT_EQ (juce::JSON::toString (variation["children"][0]["bounds"], true), "{\"x\": 30, \"y\": 30, \"w\": 20, \"h\": 20}");
    EXPECT_TRUE (entry ("gear")->getProperty ("variations")[0]["children"].isVoid());

    // "multi" numbers further pictures; without it a component keeps its first; the same pixels
    // are written once.
    gear.colour = juce::Colours::blue;
    once.colour = juce::Colours::blue;
    tool.captureAll (&root);
    gear.colour = juce::Colours::red;
    tool.captureAll (&root);
    // Red gave gear0.png and blue gave gear1.png; red again matched a picture already taken and
    // added nothing. "once" turned blue as well, but without "multi" it stays at one.
    EXPECT_EQ (names(), "covered0.png gear0.png gear1.png knob0.png once0.png panel0.png");
    EXPECT_EQ (entry ("gear")->getProperty ("variations").size(), 2);
    EXPECT_EQ (entry ("once")->getProperty ("variations").size(), 1);
}

TEST_F (DocToolWindowTest, PointingShowsTheRawTextAndMakesNewEntries)
{
    load ("#panel/Panel\nTurn the #knob to the right.\n");
    Box panel ("panel", { 0, 0, 200, 200 }, juce::Colours::grey);
    Box plain ({}, { 20, 20, 50, 50 }, juce::Colours::darkgrey);
    Box fresh ("fresh", { 250, 20, 50, 50 }, juce::Colours::yellow);
    root.addAndMakeVisible (panel);
    panel.addAndMakeVisible (plain);
    root.addAndMakeVisible (fresh);
    showRoot();
    DocToolWindow window (&root);

    // The event time grows by 30 with each call, so events reach the mouse source in order.
    auto time = juce::Time::currentTimeMillis();
    // Sets the global modifier state as well as the event's own, for code that asks either. It is
    // cleared again so that shift and command do not leak into later events, and pumping delivers
    // whatever the move has posted.
    const auto point = [&] (juce::Point<int> p, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        root.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods, 1.0f, 0.0f, time += 30);
        juce::ModifierKeys::currentModifiers = {};
        vrakt::test::pumpPendingMessages();
    };

    point ({ 40, 40 }, {});
    EXPECT_EQ (window.getPickedComponent(), nullptr) << "only with shift and command";

    // One pixel away from the previous point, because JUCE does not count an unchanged position as
    // a move. The point lies in plain, which has no ID, so the search goes up to the panel.
    point ({ 41, 41 }, toolKeys);
    EXPECT_EQ (window.getPickedComponent(), &panel) << "the nearest ancestor with an ID";
    EXPECT_EQ (window.getEditor().getText(), "Turn the #knob to the right.\n");
    EXPECT_EQ (window.getTitleLabel().getText(), "Panel");
    EXPECT_EQ (entry ("panel")->getProperty ("text").toString(), "Turn the #knob to the right.\n") << "references stay references";

    point ({ 260, 30 }, toolKeys);
    EXPECT_EQ (window.getPickedComponent(), &fresh);
    auto* made = entry ("fresh");
    ASSERT_NE (made, nullptr) << "an undocumented component gets an entry";
    EXPECT_EQ (made->getProperty ("title").toString(), "fresh");
    EXPECT_EQ (made->getProperty ("source").toString(), "DocProduct");

    // The editor announces a change through a posted message, so the messages must be pumped
    // before the file is written, or the new text would be missing from it.
    window.getEditor().setText ("A new knob.", true);
    vrakt::test::pumpPendingMessages();
    tool.writeHelpFile();
    const auto written = tool.helpFile.loadFileAsString();
    EXPECT_TRUE (written.contains ("Turn the #knob to the right.")) << written;
    // The text was typed without a final line break; the written file has one, which keeps a
    // following header on a line of its own.
    EXPECT_TRUE (written.contains ("#fresh/fresh\nA new knob.\n")) << written;
}

TEST_F (DocToolWindowTest, TheHelpFileReadsBackAndTheManualIsAModule)
{
    writeHelp ("help.txt", "#common/Common\nshared\n");
    load ("#a/Alpha/{\"multi\": true}\nfirst\n\n#b/Beta\nsecond line\nthird\n\n");

    tool.writeHelpFile();
    const auto written = tool.helpFile.loadFileAsString();
    EXPECT_FALSE (written.contains ("common")) << "common entries stay out";

    // A snapshot of the whole store, common entries included. Comparing it after the reload shows
    // that titles, options and the empty lines at the end of a text survive being written and
    // read.
    const auto before = juce::JSON::toString (juce::var (tool.getStore()->entries.get()));
    product.reset();
    product = std::make_unique<DocProduct>();
    EXPECT_EQ (juce::JSON::toString (juce::var (tool.getStore()->entries.get())), before) << written;

    tool.writeManual();
    auto manual = tool.manualFile.loadFileAsString();
    ASSERT_TRUE (manual.startsWith ("module.exports = "));
    ASSERT_TRUE (manual.endsWith (";"));
    // Removing the assignment in front and the semicolon at the end leaves plain JSON.
    manual = manual.fromFirstOccurrenceOf ("module.exports = ", false, false).dropLastCharacters (1);
    juce::var parsed;
    ASSERT_TRUE (juce::JSON::parse (manual, parsed).wasOk());
    // Unlike the help file, the manual holds the common entries too.
    for (auto* key : { "a", "b", "common" })
        EXPECT_TRUE (parsed.hasProperty (key)) << key;
    EXPECT_EQ (parsed["b"]["text"].toString(), "second line\nthird\n\n");
}

TEST_F (DocToolWindowTest, AFailedWriteIsLoggedAndLeavesNothingBehind)
{
    load ("#a/Alpha\nfirst\n");
    vrakt::test::CapturingLogger log;

    // A file where the manual's folder should be.
    tool.manualFile.getParentDirectory().getParentDirectory().createDirectory();
    // A file now has the name the folder needs, so the folder cannot be created and the write has
    // to fail.
    tool.manualFile.getParentDirectory().replaceWithText ("in the way");
    tool.writeManual();
    EXPECT_TRUE (log.contains ("could not write: " + tool.manualFile.getFullPathName()));
    // The file in the way must be neither replaced nor deleted by the failed attempt.
    EXPECT_EQ (tool.manualFile.getParentDirectory().loadFileAsString(), "in the way");
}
