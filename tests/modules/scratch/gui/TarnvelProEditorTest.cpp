/*
 * Opens the TarnvelPro editor in a test frame and checks it as a user meets it: its help texts and
 * translations, its layout at two sizes, its resize limits, its undo keys and its search for a
 * moved sample. The fixture copies the shipped data into fresh folders, puts the product into the
 * frame and then makes the editor; the tests reach live objects through the frame's product or by
 * walking the component tree. Clicks, selections and menus take effect through the message queue,
 * so pending messages are pumped between an action and the check that reads its result. The long
 * walks gather fault texts and assert on them at the end, so one run reports every fault it met.
 */
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/frame/VraktStudioFrame.h"
#include "framework/gui/GuiTestSupport.h"
#include "framework/gui/audio/SalvikFileDialog.h"
#include "framework/gui/frame/FrameToolbar.h"
#include "framework/gui/frame/MiniHistoryGUI.h"
#include "framework/gui/frame/PresetListGUI.h"
#include "framework/gui/frame/SnapshotListGUI.h"
#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/help/DocTool.h"
#include "framework/gui/lists/ViewPort.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ParameterAnalyzer.h"
#include "framework/gui/widgets/ParameterSlider.h"
#include "framework/model/Translate.h"
#include "framework/model/VraktHistory.h"
#include "modules/analyser/gui/StereoAnalyzerReferenceUI.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/EQTestSupport.h"
#include "modules/eq/gui/EQBandEditorGUI.h"
#include "modules/eq/gui/EQOwnerRow.h"
#include "modules/eq/gui/EQScenesGUI.h"
#include "modules/eq/gui/FennoxIOUI.h"
#include "modules/eq/gui/GraphButton.h"
#include "modules/eq/gui/ReferenceGUI.h"
#include "modules/scratch/ScratcherModuleExtended.h"
#include "modules/scratch/TarnvelPro.h"
#include "modules/scratch/gui/LearnableControllerUI.h"
#include "modules/scratch/gui/ScratchEditorLayer.h"
#include "modules/scratch/gui/TarnvelProUI.h"
#include "support/MessageLoopFixture.h"
#include "support/PaintedText.h"
#include "support/ScreenCapture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

using vrakt::test::pumpPendingMessages;

namespace
{
/** Shows each menu for real, where its options place it, and lets the script act on it while it
    is up; the script's answer is the item chosen. */
class MenusShownForReal final : public DialogService
{
public:
    // Installs itself as the current service and keeps the one it replaced, which the destructor
    // puts back. Instances must therefore end in the reverse order of their making, which the
    // blocks that hold them below ensure.
    MenusShownForReal()
        : previous (DialogService::setCurrent (this))
    {
    }
    ~MenusShownForReal() override { DialogService::setCurrent (previous); }

    // Turns an asynchronous menu into a blocking answer: the menu is opened, the queue is pumped
    // until its window is up, the script runs against it, and the choice is returned once the menu
    // has closed.
    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        // Counted before the menu opens, so other modal components that are already up don't keep
        // the wait below from ending.
        const auto before = modal.getNumModalComponents();
        menu.showMenuAsync (options);
        pumpPendingMessages();
        // Without a script the answer is 0, which JUCE takes as nothing chosen.
        const auto answer = script != nullptr ? script (menu) : 0;
        // The menu closes through later messages, so dismissing alone is not enough; the wait
        // makes sure the caller carries on without a menu window in the way.
        juce::PopupMenu::dismissAllActiveMenus();
        vrakt::test::pumpMessagesUntil ([&]
                                        { return modal.getNumModalComponents() == before; });
        return answer;
    }

    // Files and questions are answered at once as if cancelled, so neither can hold up a test.
    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    bool askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override {}

    // Called while the menu is on show; returns the ID of the item to choose, or 0 for none.
    std::function<int (juce::PopupMenu&)> script;

private:
    // Not owned, only put back on destruction.
    DialogService* previous;
};

/** The shipped instrument's editor over the texts the build ships, copied into fresh maker folders. */
class TarnvelProEditorTest : public vrakt::test::MessageLoopTest
{
protected:
    // The editor layer, the audio formats and the data folders are in place before the product is
    // made, and the product before its editor. A failed ASSERT here makes gtest skip the test body
    // but still run TearDown, which copes with an editor that is still null.
    void SetUp() override
    {
        ScratchEditorLayer::install();
        vrakt::test::ignoreXErrors();
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        folders = std::make_unique<vrakt::test::TempMakerFolders>();
        // A copy for each test, so a test may add and move files there, as the one with the moved
        // sample does, without touching the shipped data.
        ASSERT_TRUE (juce::File (VRAKT_SHIPPED_COMMON_DATA).copyDirectoryTo (folders->getCommon()));
        // No pointer is kept here; the helpers below fetch the product again through
        // frame.getProduct().
        new TarnvelPro (&frame);
        frame.setEditorSize (900, 556);
        // The caller owns what createEditor returns. The cast gives null for any other kind of
        // editor, which the next line catches.
        editor.reset (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setSize (900, 556);
        pumpPendingMessages();
    }

    // The editor goes first, while the message loop and the frame it shows still exist. The file
    // list is a singleton that outlives a test, so it is deleted here to keep one test's files
    // from turning up in the next.
    void TearDown() override
    {
        editor.reset();
        MessageLoopTest::TearDown();
        SalvikFileList::deleteInstance();
    }

    /** Below the editor; the help bar's own passing content left out. */
    juce::Array<juce::Component*> everyComponent() const
    {
        // Filled depth first, each parent before its children, with the editor itself at index 0.
        // These are raw pointers to the tree as it is now, so the list must be fetched again after
        // anything that adds or deletes components.
        juce::Array<juce::Component*> all;
        const std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
        {
            all.add (&c);

            // The bar itself is in the list, but the walk does not go down into it.
            if (&c != editor->getHelpBar())
                for (auto* child : c.getChildren())
                    collect (*child);
        };

        collect (*editor);
        return all;
    }

    // Gives the first match in the order of everyComponent, or null if there is none, so a test
    // can also use it to show that a component has gone. Nothing inside the help bar is ever
    // found.
    template <typename Type>
    Type* find() const
    {
        for (auto* c : everyComponent())
            if (auto* found = dynamic_cast<Type*> (c))
                return found;

        return nullptr;
    }

    void reopenEditor()
    {
        // The new editor is made before reset deletes the old one. A test that needs the frame to
        // be without an editor for a while must reset the pointer itself first.
        editor.reset (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));
        editor->setSize (900, 556);
        pumpPendingMessages();
    }

    EQScenes& eq() const { return dynamic_cast<TarnvelPro*> (frame.getProduct())->getExtendedModule()->getEq(); }

    /** One band of every filter type in the instrument's EQ, dynamic ones among them. */
    juce::Array<EQSceneBand*> addBandOfEveryType()
    {
        juce::Array<EQSceneBand*> bands;

        // Relies on the enum running without gaps from 0 up to lowPass6dB. Since bands are added
        // in that order, a band's index in the result is its type, which the layout test uses to
        // pick the highPass band.
        for (int type = 0; type <= (int) BandType::lowPass6dB; ++type)
        {
            // The value grows with the type, 60 for type 0, 120 for type 1, 180 for type 2, so no
            // two bands share it.
            auto* band = eqtest::addBand (eq(), type, 60.0 * (type + 1), 0.6);

            // Types 1, 3, 5 and so on get a ratio of 0.5; the even ones keep what addBand gave
            // them.
            if (type % 2 == 1)
                band->getRatioParameter().setValue (0.5, nullptr, {}, true);

            bands.add (band);
        }

        return bands;
    }

    /** As a click on its handle does: the band editor shows the last band the EQ window selected. */
    void selectBand (EQSceneBand* band)
    {
        eq().getChildren()->getBandReader().getSelection().selectOnly (band);
        pumpPendingMessages();
    }

    Scratcher& scratcher() const { return dynamic_cast<Tarnvel*> (frame.getProduct())->getModule()->getScratcher(); }

    FrameToolbar& toolbar() const { return *dynamic_cast<FrameToolbar*> (editor->getToolbar()); }

    /** The ids below the editor without a help entry, and the texts of tooltips left untranslated. */
    void expectEveryComponentExplained (const juce::String& state)
    {
        // Checks the state the editor is in at the moment, so it is called again after each change
        // that brings up other components; the state text tells the failures apart.
        auto* docs = DocTool::getInstance();
        juce::StringArray undocumented, untranslatedTips, unreadableInBar;

        for (auto* c : everyComponent())
        {
            // Comes before the ID check, so tooltips of components without an ID are looked at
            // too. A key without a translation comes back between pairs of exclamation marks, as
            // in "!!TarnvelPro.noSuchKey!!".
            if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
                if (client->getTooltip().contains ("!!"))
                    untranslatedTips.addIfNotAlreadyThere (client->getTooltip());

            const auto id = c->getComponentID();

            // The help texts are looked up by component ID, so a component without one has nothing
            // to look up and is passed over.
            if (id.isEmpty())
                continue;

            // An entry of nothing but spaces counts as missing. The loop then moves on, so the
            // same ID is not also reported as unreadable.
            if (docs->getHelpTextForKey (id).trim().isEmpty())
            {
                undocumented.addIfNotAlreadyThere (id);
                continue;
            }

            // A plain component's text stands in the bar, which must hold it whole.
            if (dynamic_cast<ParameterSlider*> (c) == nullptr)
            {
                editor->helpFor (c);
                // The bar is expected to hold the text as a label in its first child. No label
                // there, or a label reading only "...", means that the text could not be shown.
                auto* label = dynamic_cast<juce::Label*> (editor->getHelpBar()->getChildComponent (0));

                if (label == nullptr || label->getText() == "...")
                    unreadableInBar.addIfNotAlreadyThere (id);
            }
        }

        EXPECT_TRUE (undocumented.isEmpty()) << state << ": no help entry for " << undocumented.joinIntoString (", ");
        EXPECT_TRUE (untranslatedTips.isEmpty()) << state << ": " << untranslatedTips.joinIntoString (", ");
        EXPECT_TRUE (unreadableInBar.isEmpty()) << state << ": too long for the help bar: " << unreadableInBar.joinIntoString (", ");

        // Looks at the text as painted, which also finds untranslated words that components draw
        // themselves and that no tooltip would reveal.
        const auto marked = vrakt::test::untranslatedTexts (*editor);
        EXPECT_TRUE (marked.isEmpty()) << state << ": painted " << marked.joinIntoString (", ");
    }

    std::unique_ptr<vrakt::test::TempMakerFolders> folders;
    VraktStudioFrame frame;
    std::unique_ptr<VraktFrameGUI> editor;
};
} // namespace

TEST_F (TarnvelProEditorTest, EveryComponentAUserMeetsHasAHelpEntryAndNoTextIsLeftUntranslated)
{
    // Stops here if no help was read, as otherwise every ID in the editor would be listed as
    // undocumented and hide the real cause.
    ASSERT_GT (DocTool::getInstance()->getStore()->keys.size(), 0) << "the shipped help texts were read";
    const auto painted = vrakt::test::paintedTexts (*editor);
    EXPECT_TRUE (painted.joinIntoString ("").isNotEmpty()) << "the empty wave says what to do in words";
    expectEveryComponentExplained ("the editor");

    // The sliders' help rows: the parameter's title and description, not keys.
    for (auto* c : everyComponent())
    {
        if (auto* slider = dynamic_cast<ParameterSlider*> (c); slider != nullptr)
        {
            editor->showHelp (slider);
            const auto row = vrakt::test::paintedTexts (*editor->getHelpBar()).joinIntoString ("");
            EXPECT_FALSE (row.contains ("!!")) << slider->getComponentID();
            // Painted text comes back without its spaces, as "samplemissing:take.wav" in the last
            // test shows, so the title is stripped of its spaces before it is looked for.
            EXPECT_TRUE (row.contains (DocTool::getInstance()->getHelpTitle (slider->getComponentID()).removeCharacters (" "))) << slider->getComponentID() << ": " << row;
        }
    }

    toolbar().buttonClicked (&toolbar().getSettingsButton());
    pumpPendingMessages();
    ASSERT_NE (toolbar().getSettingsPanel(), nullptr);
    expectEveryComponentExplained ("the settings page");

    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gui-captures");
    folder.createDirectory();
    juce::FileOutputStream out (folder.getChildFile ("instrument-settings.png"));
    // JUCE opens an existing file for writing at its end. Going back to 0 and truncating makes
    // this picture replace the one from an earlier run instead of being added after it.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

TEST_F (TarnvelProEditorTest, PointingAtEveryDocumentedControlWithBandsOfEveryTypeShowsItsHelpInTheBar)
{
    const auto bands = addBandOfEveryType();
    // Set to zero so that the hovers below don't each have to wait for the help to come up.
    dynamic_cast<TarnvelPro*> (frame.getProduct())->getHelpDelayParameter().setValue (0.0, nullptr, {}, true);

    // A second instance whose analysers this one's analyser editor offers, both rendering as in a host.
    VraktStudioFrame otherFrame;
    new TarnvelPro (&otherFrame);
    // The name is what the script for the "add" menu looks for further down, so the two texts must
    // stay the same.
    dynamic_cast<TarnvelPro*> (otherFrame.getProduct())->getExtendedModule()->getEq().getFennoxSettings().getInstanceName().setName ("other", false);

    for (auto* instance : { &frame, &otherFrame })
    {
        instance->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        instance->processBlock (block, midi);
    }

    // In a window off the screen, where the real pointer never is, so only the test's moves cross it.
    juce::Component window;
    window.setBounds (editor->getLocalBounds().withPosition (-3000, -3000));
    // The window does not take ownership; the fixture's pointer still owns the editor, which is
    // taken out again at the end of the test.
    window.addAndMakeVisible (*editor);
    window.addToDesktop (0);
    window.setVisible (true);
    // One clock for all mouse events of this test. Moves advance it by 30 ms each and the click
    // helper takes it over and hands it back, so events never go back in time.
    auto time = juce::Time::currentTimeMillis();
    auto* docs = DocTool::getInstance();
    auto* bar = editor->getHelpBar();
    juce::StringArray faults, pointedAt;
    int checked = 0;

    // Reads whichever of two forms the bar has: a parameter's row is read from its painted text,
    // other help from a label. An empty string means that neither is there yet, which the wait
    // below relies on.
    const auto shown = [&]() -> juce::String
    {
        if (auto* row = dynamic_cast<ParameterAnalyzer*> (bar->getChildComponent (0)))
            return vrakt::test::paintedTexts (*row).joinIntoString (" ");

        auto* label = dynamic_cast<juce::Label*> (bar->getChildComponent (0));
        return label != nullptr ? label->getText() : juce::String();
    };

    // Hovers every documented control that shows in root, as the pointer meets it, and reads the bar.
    const auto pointAtEverything = [&] (const juce::String& state, juce::Component& root)
    {
        for (auto* c : everyComponent())
        {
            const auto id = c->getComponentID();

            // Limits the walk to root and what lies in it. The walk itself starts at the editor,
            // so parts of a root that is not below the editor are not reached.
            if (c != &root && ! root.isParentOf (c))
                continue;

            // The bar's own contents change nothing there.
            if (id.isEmpty() || c == editor->getHelpBar() || ! c->isShowing() || c->getWidth() <= 2 || c->getHeight() <= 2)
                continue;

            // The entry is judged before the pointer moves, so a control that is covered by
            // another still has its help text checked.
            const auto title = docs->getHelpTitle (id), text = docs->getHelpTextForKey (id);

            if (title.isEmpty() || text.trim().isEmpty() || (title + text).containsAnyOf ("$") || (title + text).contains ("!!"))
                faults.addIfNotAlreadyThere (state + id + ": help \"" + title + "\" / \"" + text.trim() + "\"");

            // What the pointer meets at the control's centre, unless another control covers it there.
            const auto centre = window.getLocalPoint (c, c->getLocalBounds().getCentre());
            auto* hit = window.getComponentAt (centre);

            // A child of the control may be what is hit, such as a label lying in its middle. A
            // control covered by something else is skipped without a fault, which is why the
            // number of controls checked is asserted at the end.
            if (hit == nullptr || ! (hit == c || c->isParentOf (hit)))
                continue;

            // Emptied first, so that help left over from the previous control cannot pass for this
            // one's.
            bar->deleteAllChildren();
            // In from outside the window, so a control centred where the last one was is entered too.
            for (auto p : { juce::Point<int> (-5, -5), centre })
                window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), {}, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 30);

            ++checked;
            pointedAt.addIfNotAlreadyThere (id);

            if (! vrakt::test::pumpMessagesUntil ([&]
                                                  { return shown().isNotEmpty(); }))
            {
                // Names the type of the component that was really hit, since that may be a child
                // of the control whose ID is given.
                faults.add (state + id + ": pointing at it leaves the help bar empty (" + typeid (*hit).name() + ")");
                continue;
            }

            const auto inBar = shown();

            // Marks and a bare "..." are faults wherever the pointer landed. The content is
            // compared only if the control itself was hit: a HelpCompSource must show its title,
            // another control without children its exact help text. If a child was hit, the bar
            // may rightly show something else.
            if (inBar.contains ("!!") || inBar.contains ("$") || inBar == "...")
                faults.add (state + id + ": the bar shows \"" + inBar + "\"");
            else if (hit == c && (dynamic_cast<HelpCompSource*> (c) != nullptr ? ! inBar.removeCharacters (" ").contains (title.removeCharacters (" ")) : c->getNumChildComponents() == 0 && inBar != text.trim()))
                faults.add (state + id + ": the bar shows \"" + inBar + "\" for \"" + title + "\"");
        }
    };

    for (auto* selected : bands)
    {
        selectBand (selected);
        const auto type = "with a band of type " + juce::String (selected->getCurrentType()) + ": ";

        // The band editor shows this band: its gain says "res" exactly where the gain is a resonance.
        auto* bandEditor = find<EQBandEditorGUI>();
        ASSERT_NE (bandEditor, nullptr);
        auto* gain = dynamic_cast<ParameterSlider*> (bandEditor->findChildWithID ("BandGain"));
        ASSERT_NE (gain, nullptr);
        // Proves that the band editor followed the selection; if it had stayed on the previous
        // band, the hovers below would walk over the wrong controls.
        EXPECT_EQ (gain->getParameter(), &selected->getGainParameter()) << type;
        EXPECT_EQ (gain->getValueLabel(), selected->isGainResonance() ? "res" : "") << type;

        pointAtEverything (type, *editor);
    }

    // The EQ window's further views, opened as a user opens them.
    const auto click = [&] (juce::Component& c)
    {
        vrakt::test::Mouse mouse (window);
        // The mouse helper keeps its own time, so it starts from the shared clock and its end time
        // is written back.
        mouse.time = time;
        mouse.click (window.getLocalPoint (&c, c.getLocalBounds().getCentre()));
        time = mouse.time;
        pumpPendingMessages();
    };

    // Casts to a reference throw if the type is wrong, which ends the test there with an exception
    // instead of going on with a null pointer.
    auto& eqWindow = dynamic_cast<EQScenesGUI&> (dynamic_cast<TarnvelProUI&> (*editor->getProductEditor()).getEqPanel());
    auto& ownerRow = dynamic_cast<EQOwnerRow&> (*eqWindow.getOwnerRow());
    click (ownerRow.getReferencesToggle());
    click (ownerRow.getBandListToggle());
    ASSERT_TRUE (eqWindow.getReferencesPane()->isShowing());
    ASSERT_TRUE (eqWindow.getBandListHolder()->isShowing());
    pointAtEverything ("in the references pane: ", *eqWindow.getReferencesPane());

    // Every band's row, the list scrolled a view's width at a time as its bar's navigator does.
    auto& bandList = *eqWindow.getBandListHolder();
    auto* rows = dynamic_cast<ViewPort*> (bandList.getContent());
    ASSERT_NE (rows, nullptr);
    // The width that lies out of view, and so the distance that scroll positions 0 to 1 cover.
    const auto hidden = rows->getContent()->getWidth() - rows->getViewExtent();

    // Steps by one view width, as a fraction of the hidden width. With a content 1000 wide and 400
    // in view, 600 are hidden and the step is 0.667: the list is read at 0, at 0.667 and, clamped,
    // at 1. If all of it fits, jmax avoids a division by zero and the second pass is already at 1.
    for (double at = 0.0;; at += (double) rows->getViewExtent() / juce::jmax (1, hidden))
    {
        rows->setScrollPosition (juce::jmin (1.0, at));
        pumpPendingMessages();
        pointAtEverything ("in the band list scrolled to " + juce::String (juce::jmin (1.0, at), 2) + ": ", bandList);

        // Tested after the hover, so the far end of the list is read as well.
        if (at >= 1.0)
            break;
    }

    // The analyser menu's rows of switches and settings, in the menu itself, then its editor.
    auto& graphButton = dynamic_cast<ReferenceGUI&> (ownerRow.getReferenceRow()).getGraphButton();
    int menuRows = 0;
    {
        MenusShownForReal menus;
        menus.script = [&] (juce::PopupMenu& menu)
        {
            // The flag makes the iterator enter submenus too. Items without a custom component, or
            // with one that has no children, are ordinary entries and are passed over.
            for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
                if (auto* item = i.getItem().customComponent.get(); item != nullptr && item->getNumChildComponents() > 0)
                {
                    auto* rowView = item->getChildComponent (0);
                    EXPECT_TRUE (rowView->isShowing()) << "custom item " << i.getItem().itemID;
                    pointAtEverything ("in the analyser menu: ", *rowView);
                    ++menuRows;
                }

            // Chosen after the rows were read, so the same click goes on to open the analyser
            // editor that is checked next.
            return GraphButton::analyserEditorItem;
        };

        // A menu is placed on the display its editor is on.
        window.setTopLeftPosition (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getPosition());
        click (graphButton);
        // Back off the screen, so the real pointer cannot disturb the moves that follow.
        window.setTopLeftPosition (-3000, -3000);
    }
    // Counted inside the script, so this also fails if the menu never opened.
    EXPECT_EQ (menuRows, 3) << "input and output switches, analyser settings";
    auto* analyserEditor = graphButton.getAnalyserEditor();
    ASSERT_NE (analyserEditor, nullptr);
    pointAtEverything ("in the analyser editor: ", *graphButton.getAnalyserBox());

    // With another instance's output analyser added by the "add" button, its own row too.
    {
        MenusShownForReal menus;
        // Looks the item up by the name given to the second instance. If it is not offered, 0
        // chooses nothing and the row count below stays short of 2.
        menus.script = [] (juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
                if (i.getItem().text == "other")
                    return i.getItem().itemID;

            return 0;
        };
        auto* master = dynamic_cast<StereoAnalyzerReference::UI*> (analyserEditor->getReferenceRows().getRow (0));
        ASSERT_NE (master, nullptr);
        click (master->getAddButton());
    }
    ASSERT_EQ (analyserEditor->getReferenceRows().getNumRows(), 2) << "the other instance's analyser was offered";
    pointAtEverything ("in the analyser editor with a reference: ", *analyserEditor->getReferenceRows().getRow (1));
    // Deleting the row by its own button brings the list back to the single row it began with.
    click (dynamic_cast<StereoAnalyzerReference::UI&> (*analyserEditor->getReferenceRows().getRow (1)).getDeleteButton());
    EXPECT_EQ (analyserEditor->getReferenceRows().getNumRows(), 1);
    vrakt::test::saveCapture (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), "instrument-analyser-editor");
    // Closed so that the box does not lie over the settings page, where covered controls would be
    // skipped.
    graphButton.getAnalyserBox()->dismiss();
    pumpPendingMessages();

    toolbar().buttonClicked (&toolbar().getSettingsButton());
    pumpPendingMessages();
    ASSERT_NE (toolbar().getSettingsPanel(), nullptr);
    pointAtEverything ("on the settings page: ", *editor);

    std::cout << "pointed at " << checked << " controls, " << pointedAt.size() << " distinct help keys" << std::endl;
    // Hidden and covered controls are skipped silently, so an empty fault list alone would also
    // come from a walk that met nothing.
    EXPECT_GT (checked, 100);
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    EXPECT_TRUE (Translate::getInstance()->getMissedKeys().isEmpty()) << "keys the shipped translations lack: " << Translate::getInstance()->getMissedKeys().joinIntoString (", ");

    expectEveryComponentExplained ("with bands of every type");
    vrakt::test::saveCapture (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), "instrument-with-bands");
    window.removeFromDesktop();
    window.removeChildComponent (editor.get());
}

TEST_F (TarnvelProEditorTest, AtTheLeastAndTheDefaultSizeControlsStayApartInsideTheirParentsAndEveryTextReads)
{
    const auto bands = addBandOfEveryType();
    selectBand (bands[(int) BandType::highPass]);
    auto& limits = editor->getSizeConstrainer();
    const auto byDefault = TarnvelPro::getEditorSizeFor (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());

    // Counts only components that take clicks themselves. A label that lets clicks through is mere
    // text and may lie over or beside other things.
    const auto isControl = [] (juce::Component& c)
    {
        bool clicks = false, childClicks = false;
        c.getInterceptsMouseClicks (clicks, childClicks);
        return clicks && (dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Label*> (&c) != nullptr || dynamic_cast<juce::TextEditor*> (&c) != nullptr || dynamic_cast<juce::ComboBox*> (&c) != nullptr || dynamic_cast<LearnableControllerUI*> (&c) != nullptr);
    };

    // As it opens, then with the EQ window's references pane and band list shown by their toggles.
    auto& ownerRow = dynamic_cast<EQOwnerRow&> (*dynamic_cast<EQScenesGUI&> (dynamic_cast<TarnvelProUI&> (*editor->getProductEditor()).getEqPanel()).getOwnerRow());

    // The second pass builds on the first: the toggles are clicked once and the panes stay open
    // for both sizes of the "rows-" view.
    for (const juce::String view : { "", "rows-" })
    {
        if (view.isNotEmpty())
        {
            // triggerClick only posts the click, so the panes open during the pump that follows
            // both calls.
            ownerRow.getReferencesToggle().getButton()->triggerClick();
            ownerRow.getBandListToggle().getButton()->triggerClick();
            pumpPendingMessages();
        }

        // Starts afresh for each view, because the opened panes bring controls that the first view
        // does not have.
        juce::StringArray shownByDefault;

        // The default size has to come first, as it fills the list that the least size is compared
        // with.
        for (const auto size : { byDefault.getBottomRight(), juce::Point<int> (limits.getMinimumWidth(), limits.getMinimumHeight()) })
        {
            editor->setSize (size.x, size.y);
            pumpPendingMessages();
            const auto where = view + juce::String (size.x) + " x " + juce::String (size.y) + ": ";
            juce::StringArray faults;
            juce::Array<juce::Component*> controls;

            // What shows: visible up to the editor and not scrolled or clipped out of every ancestor.
            for (auto* c : everyComponent())
            {
                if (c == editor.get() || editor->getHelpBar()->isParentOf (c) || ! isControl (*c) || c->getWidth() <= 0 || c->getHeight() <= 0)
                    continue;

                // Held in the editor's coordinates and cut down by each ancestor in turn. A
                // control 100 wide in a view that shows 60 of it keeps a strip of 60 and counts as
                // shown; one scrolled out altogether ends up empty and is left out.
                auto shown = editor->getLocalArea (c, c->getLocalBounds());
                auto visible = true;

                for (auto* p = c->getParentComponent(); p != nullptr && visible; p = p->getParentComponent())
                {
                    visible = c->isVisible() && p->isVisible();
                    shown = shown.getIntersection (editor->getLocalArea (p, p->getLocalBounds()));
                }

                if (! visible || shown.isEmpty())
                    continue;

                controls.add (c);
                auto* parent = c->getParentComponent();

                // The component that a juce::Viewport scrolls is exempt, since it is meant to be
                // larger than the holder it sits in.
                if (dynamic_cast<juce::Viewport*> (parent->getParentComponent()) == nullptr && ! parent->getLocalBounds().contains (c->getBounds()))
                    faults.add (where + c->getComponentID() + " (" + typeid (*c).name() + ") " + c->getBounds().toString() + " lies outside its parent " + parent->getLocalBounds().toString());
            }

            // Nothing a user reaches at the default size is gone at the least.
            juce::StringArray shown;

            for (auto* c : controls)
                shown.addIfNotAlreadyThere (c->getComponentID());

            if (shownByDefault.isEmpty())
                shownByDefault = shown;

            // On the pass at the default size the list is compared with itself and finds nothing;
            // it takes effect at the least size.
            for (const auto& id : shownByDefault)
                if (! shown.contains (id))
                    faults.add (where + id + " no longer shows");

            for (int i = 0; i < controls.size(); ++i)
            {
                // Starting at i + 1 compares each pair once and no control with itself.
                for (int k = i + 1; k < controls.size(); ++k)
                {
                    auto *a = controls[i], *b = controls[k];

                    // A control inside another one lies over it by design.
                    if (a->isParentOf (b) || b->isParentOf (a))
                        continue;

                    // Edges that only touch don't count: spans 0 to 50 and 50 to 90 have an empty
                    // intersection.
                    const auto common = editor->getLocalArea (a, a->getLocalBounds()).getIntersection (editor->getLocalArea (b, b->getLocalBounds()));

                    if (! common.isEmpty())
                        faults.add (where + a->getComponentID() + " (" + typeid (*a).name() + ") overlaps " + b->getComponentID() + " (" + typeid (*b).name() + ") at " + common.toString());
                }
            }

            // Disabled controls are veiled on purpose; runs that differ nowhere from the textless
            // painting are drawn where the measure cannot place them (into a row's own image).
            juce::RectangleList<int> disabled;

            // isEnabled is also false for the children of a disabled parent, so all that lies in a
            // disabled group is covered.
            for (auto* c : everyComponent())
                if (! c->isEnabled() && c->isVisible())
                    disabled.add (editor->getLocalArea (c, c->getLocalBounds()));

            for (const auto& run : vrakt::test::measurePaintedRuns (*editor))
            {
                const auto at = " at " + run.area.toNearestInt().toString();

                // A run is excused only if the disabled areas cover the whole of it; one that
                // reaches out of them is still measured.
                if (run.contrast <= 1.0 || disabled.containsRectangle (run.area.toNearestInt()))
                    continue;

                if (run.text.contains ("..."))
                    faults.add (where + "\"" + run.text + "\" is cut" + at);

                // The limit lies a little under 9, so a 9 px font that comes out as 8.95 still
                // passes.
                if (run.fontHeight < 8.9f)
                    faults.add (where + "\"" + run.text + "\" is " + juce::String (run.fontHeight, 1) + " px high" + at);

                if (run.squeezed)
                    faults.add (where + "\"" + run.text + "\" is squeezed" + at);

                // Together with the check above this reports ratios over 1 and below 4.5; exactly
                // 4.5 passes. A run can fail several of these checks and is then listed once for
                // each.
                if (run.contrast < 4.5)
                    faults.add (where + "\"" + run.text + "\" stands out only " + juce::String (run.contrast, 2) + ":1" + at);
            }

            EXPECT_TRUE (faults.isEmpty()) << faults.size() << " faults\n"
                                           << faults.joinIntoString ("\n");
            // Named after the view and size, so that for example the opened panes at 900 x 556
            // would give "instrument-rows-900x556".
            vrakt::test::saveCapture (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), "instrument-" + view + juce::String (size.x) + "x" + juce::String (size.y));
        }
    }
}

TEST_F (TarnvelProEditorTest, AGripResizesTheEditorDownToItsLeastSizeAndNoFurther)
{
    auto& limits = editor->getSizeConstrainer();
    ASSERT_GT (limits.getMinimumWidth(), 0);
    EXPECT_TRUE (editor->isResizable()) << "hosts may resize it";
    EXPECT_EQ (editor->getConstrainer(), &limits) << "hosts and the standalone window ask the same limits";

    juce::ResizableCornerComponent* grip = nullptr;

    // The grip is a direct child of the editor, so its children are searched and not the whole
    // tree.
    for (auto* child : editor->getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            grip = corner;

    ASSERT_NE (grip, nullptr);
    EXPECT_TRUE (grip->isVisible());
    EXPECT_EQ (grip->getBounds().getBottomRight(), editor->getLocalBounds().getBottomRight()) << "in the corner";

    // This call goes through the constrainer, as setSize would not. The two checks hold only while
    // the least size is no smaller than the 400 x 300 asked for here.
    editor->setBoundsConstrained ({ 0, 0, 400, 300 });
    EXPECT_EQ (editor->getWidth(), limits.getMinimumWidth());
    EXPECT_EQ (editor->getHeight(), limits.getMinimumHeight());
}

TEST_F (TarnvelProEditorTest, AKeyMissingFromTheTranslationsIsFoundWhereTheEditorPaintsIt)
{
    // The walk above passes only if it would see the mark in the editor's own fonts.
    juce::Label missing;
    missing.setText (Translate::getInstance()->getText ("TarnvelPro", "noSuchKey"), juce::dontSendNotification);
    missing.setBounds (10, 60, 300, 24);
    editor->addAndMakeVisible (missing);

    // Compares the whole list, so it shows both that the mark is found and that nothing else in
    // the editor carries one.
    EXPECT_EQ (vrakt::test::untranslatedTexts (*editor), juce::StringArray ({ "!!TarnvelPro.noSuchKey!!" }));
    // The label is a local object, so it is taken out of the editor before it goes out of scope.
    editor->removeChildComponent (&missing);
}

TEST_F (TarnvelProEditorTest, CtrlZAndCtrlYReachTheEditorWhateverWasClickedLast)
{
    juce::DocumentWindow window ("keys", juce::Colours::black, 0);
    // The window fits itself to the editor but does not own it. A real window is needed here
    // because key presses enter through its peer and go to whichever component has the focus.
    window.setContentNonOwned (editor.get(), true);
    window.setVisible (true);
    pumpPendingMessages();

    auto& time = dynamic_cast<Tarnvel*> (frame.getProduct())->getModule()->getScratcher().time;
    auto* history = frame.getHistory();
    const auto original = time.getValue();
    // Opens a step of its own in the history, so that one undo takes back just this change.
    history->startTransaction ("change");
    time.setValue (0.5, history, "change", true);
    ASSERT_TRUE (history->canUndo());
    pumpPendingMessages();

    vrakt::test::Mouse mouse (window);
    // Points are given relative to the window, whose title bar shifts them from the editor's own
    // coordinates.
    const auto centreOf = [&] (juce::Component& c)
    { return window.getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    const auto press = [&] (int key)
    {
        window.getPeer()->handleKeyPress (juce::KeyPress (key, juce::ModifierKeys::ctrlModifier, 0));
        pumpPendingMessages();
    };

    auto& widget = *toolbar().getHistoryWidget();
    // Relies on the order of the widget's children: undo first, then redo.
    auto* undoButton = dynamic_cast<juce::Button*> (widget.getChildComponent (0));
    auto* redoButton = dynamic_cast<juce::Button*> (widget.getChildComponent (1));
    ASSERT_TRUE (undoButton != nullptr && redoButton != nullptr);

    // The buttons are clicked first so that the keys are tried after a click has had its chance to
    // move the focus. The value goes from 0.5 to the original and back, and the two keys then
    // repeat the same path.
    mouse.click (centreOf (*undoButton));
    pumpPendingMessages();
    EXPECT_EQ (time.getValue(), original) << "the undo button undid";
    mouse.click (centreOf (*redoButton));
    pumpPendingMessages();
    ASSERT_EQ (time.getValue(), 0.5) << "the redo button redid";

    press ('z');
    EXPECT_EQ (time.getValue(), original) << "Ctrl+Z after a click on redo";
    press ('y');
    EXPECT_EQ (time.getValue(), 0.5) << "Ctrl+Y after a key";

    auto& presets = *toolbar().getPresetBar();
    // The snapshot is taken at 0.5. The value is then moved to 0.25, so loading the snapshot shows
    // as a return to 0.5.
    mouse.click (centreOf (presets.getSnapshotButton()));
    pumpPendingMessages();
    ASSERT_EQ (presets.getSnapshotList().getNumContents(), 1) << "a snapshot was kept";
    history->startTransaction ("again");
    time.setValue (0.25, history, "again", true);
    mouse.click (centreOf (*presets.getSnapshotList().getContent (0)));
    pumpPendingMessages();
    ASSERT_EQ (time.getValue(), 0.5) << "the snapshot number loaded it";

    press ('z');
    // Getting 0.25 and not an older value shows that loading a snapshot is an undo step of its
    // own, and that the key arrived after that click.
    EXPECT_EQ (time.getValue(), 0.25) << "Ctrl+Z after a click on a snapshot number";

    // The fixture still owns the editor, so it leaves the window before the window is destroyed.
    window.clearContentComponent();
}

TEST_F (TarnvelProEditorTest, AMovedSampleIsAskedForByNameAndStaysNamedWhenNotFound)
{
    const auto take = folders->getCommon().getChildFile ("take.wav");
    const auto newPlace = folders->getCommon().getChildFile ("moved/take.wav");
    {
        // One second of a stereo tone. The block ends before the file is used, because the writer
        // finishes and closes it only when it is destroyed.
        juce::AudioBuffer<float> tone (2, 44100);

        for (int i = 0; i < tone.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                tone.setSample (c, i, 0.5f * (float) std::sin (0.05 * i));

        // The writer takes over the stream, which is why it is released from its own pointer here.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (take.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }
    ASSERT_TRUE (scratcher().sample.setFile (take, true, true));
    juce::MemoryBlock state;
    // Saved while the file is still in its old place, so the state names a path that the move on
    // the next line makes stale.
    frame.getStateInformation (state);
    ASSERT_TRUE (newPlace.getParentDirectory().createDirectory() && take.moveFileTo (newPlace));

    // Read by an instance without the sample, with no editor open: the next editor asks.
    editor.reset();
    // Empties the slot, so that what is seen later can only come from the state that is read next.
    scratcher().sample.setFile (juce::File(), false, false);
    frame.setStateInformation (state.getData(), (int) state.getSize());
    reopenEditor();
    pumpPendingMessages();

    auto* dialog = find<SalvikFileDialog>();
    ASSERT_NE (dialog, nullptr) << "the editor that opens asks for the missing file";
    EXPECT_TRUE (dialog->isOpaque());
    EXPECT_TRUE (dialog->getHeading().getText().contains ("take.wav")) << dialog->getHeading().getText();
    expectEveryComponentExplained ("the relocation dialog");

    auto* backdrop = dialog->getParentComponent();
    // While the backdrop fades in, it is partly transparent and the pixel compared below would be
    // a mixture.
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return backdrop->getAlpha() >= 1.0f; }))
        << "faded in";
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    vrakt::test::saveCapture (image, "relocation-dialog");
    const auto listArea = editor->getLocalArea (&dialog->getListBox(), dialog->getListBox().getLocalBounds());
    // Samples a point 4 pixels above the lower edge of the list, halfway across, and allows each
    // colour a small difference.
    EXPECT_TRUE (vrakt::test::coloursNear (image.getPixelAt (listArea.getCentreX(), listArea.getBottom() - 4), DrommelLook::getInstance()->darkColour, 8))
        << "no wave shows through the list";

    // "ok" with nothing found: closed, and the slot still names the file, in words on the wave.
    dialog->getOkButton().triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (find<SalvikFileDialog>(), nullptr) << "closed, not asked again";
    // The slot keeps the old path although it has no audio, so the name is not lost and can be
    // painted on the wave.
    EXPECT_EQ (scratcher().sample.getFile(), take);
    EXPECT_EQ (scratcher().sample.getPart(), nullptr);
    EXPECT_TRUE (vrakt::test::paintedTexts (*editor).joinIntoString ("|").contains ("samplemissing:take.wav"));

    // Read again with the editor open: pointed at the moved file, the slot loads it.
    frame.setStateInformation (state.getData(), (int) state.getSize());
    pumpPendingMessages();
    // The first dialog is gone, so the pointer has to be fetched again before it is used.
    dialog = find<SalvikFileDialog>();
    ASSERT_NE (dialog, nullptr) << "an open editor asks at once";
    (*SalvikFileList::getInstance())[0]->setFile (newPlace);
    // The list entry was pointed at the new place beforehand, since the dialog acts on it when
    // "ok" is handled during the pump. That also closes the dialog, so the pointer must not be
    // used afterwards.
    dialog->getOkButton().triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (find<SalvikFileDialog>(), nullptr);
    EXPECT_EQ (scratcher().sample.getFile(), newPlace);
    EXPECT_NE (scratcher().sample.getPart(), nullptr);
}
