/*
 * Drives the editor of the first of two instances by mouse clicks and checks the outcome both in
 * the model and in the painted pixels. The fixture finds the EQ window, its owner row and its
 * reference row inside the editor, and the tests start from these; the second instance supplies a
 * foreign analyser. Menus and file choosers are answered by DialogService objects local to a test,
 * so the answer must be set before the click that opens the dialog. The usual step is to click,
 * pump the message queue and only then look, because layout and painting may wait in that queue.
 */
#include "modules/scratch/gui/TarnvelProUI.h"

#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/audiodata/SalvikFileList.h"
#include "framework/frame/VraktStudioFrame.h"
#include "framework/gui/frame/PresetListGUI.h"
#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/help/DocTool.h"
#include "framework/gui/layout/ContentSizedComponent.h"
#include "framework/gui/widgets/ParameterAnalyzer.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "modules/analyser/AnalyserReferences.h"
#include "modules/analyser/gui/StereoAnalyzerReferenceUI.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQBandListGUI.h"
#include "modules/eq/gui/EQOwnerRow.h"
#include "modules/eq/gui/EQScenesGUI.h"
#include "modules/eq/gui/FennoxIOUI.h"
#include "modules/eq/gui/GraphButton.h"
#include "modules/eq/gui/ReferenceGUI.h"
#include "modules/eq/gui/ReferencesPane.h"
#include "modules/scratch/ScratcherModuleExtended.h"
#include "modules/scratch/Tarnvel.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <cmath>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using namespace vrakt::test;

namespace
{
/** Answers menus through a function, which sees the menu while it is up: its custom items' views
    live only that long. */
class LiveMenus final : public DialogService
{
public:
    // setCurrent hands back the service it replaces, which is kept for the destructor. As previous
    // is declared last, answer and shown are already initialised when this object becomes the
    // current service.
    LiveMenus()
        : previous (DialogService::setCurrent (this))
    {
    }
    // Services must end in the reverse order of their making, or a later one would restore the
    // wrong predecessor.
    ~LiveMenus() override { DialogService::setCurrent (previous); }

    // Returns the id of the chosen item, with 0 for a menu closed without a choice. The menu is
    // counted even when no answer is set.
    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options&) override
    {
        ++shown;
        return answer != nullptr ? answer (menu) : 0;
    }

    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    bool askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override {}

    static int idOf (juce::PopupMenu& menu, const juce::String& text)
    {
        // The iterator also enters submenus, and the first item with exactly this text wins.
        // Without a match the 0 reaches showMenu's caller as a dismissed menu, so a missing item
        // shows up in the checks that follow the click.
        for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
            if (i.getItem().text == text)
                return i.getItem().itemID;

        return 0;
    }

    /** The view a custom item shows, by the item's id. */
    static juce::Component* customView (juce::PopupMenu& menu, int id)
    {
        // The view is the first child of the item's custom component, not that component itself.
        // The result is null when no item with this id has a custom component, or when that
        // component has no child.
        for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
            if (i.getItem().itemID == id && i.getItem().customComponent != nullptr)
                return i.getItem().customComponent->getChildComponent (0);

        return nullptr;
    }

    // Called while the menu is being shown. A test may replace it between two clicks to answer the
    // next menu differently.
    std::function<int (juce::PopupMenu&)> answer;
    int shown = 0;

private:
    DialogService* previous;
};

/** The pixels of the image that differ from another image of the same size by more than a little. */
int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // The area is in image coordinates. For pictures from shot that is what areaOf returns.
    int changed = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            // The three channel differences are added up and alpha is ignored. A grey going from
            // 10 to 18 sums to 24 and is not counted, while 19 in one channel brings it to 25 and
            // is.
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > 24)
                ++changed;
        }

    return changed;
}

/** How many pixels are drawn in the accent blue of a switch that is on (white or grey when off), at
    whatever alpha the icon has over its box. */
int bluePixels (const juce::Image& image)
{
    // White and grey have equal red and blue, so their difference is 0 at any brightness. A pixel
    // with red 60 and blue 200 differs by 140 and counts.
    int found = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getBlue() - p.getRed() > 40)
                ++found;

    return found;
}

/** Two instances made by the plug-in's factory, as a host makes them, the first with its editor
    open in a window of its own at 1080 x 657. */
class TarnvelProUIEqTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        ignoreXErrors();
        ASSERT_TRUE (juce::File (VRAKT_SHIPPED_COMMON_DATA).copyDirectoryTo (folders.getCommon()));
        // Both instances are made after the common data is in place, and both exist before the
        // editor opens.
        first.reset (dynamic_cast<VraktStudioFrame*> (createPluginFilter()));
        second.reset (dynamic_cast<VraktStudioFrame*> (createPluginFilter()));
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        // The size goes to the frame before the editor is made and to the editor afterwards, so
        // that the two agree.
        first->setEditorSize (1080, 657);
        editor.reset (dynamic_cast<VraktFrameGUI*> (first->createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setSize (1080, 657);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpPendingMessages();

        // The casts to references throw on a wrong type, while the casts to pointers give null,
        // which the assertions catch. The three pointers found here lead into the open editor and
        // must not be used once it is reset.
        window = dynamic_cast<EQScenesGUI*> (&dynamic_cast<TarnvelProUI&> (*editor->getProductEditor()).getEqPanel());
        ASSERT_NE (window, nullptr);
        ownerRow = dynamic_cast<EQOwnerRow*> (window->getOwnerRow());
        ASSERT_NE (ownerRow, nullptr);
        row = dynamic_cast<ReferenceGUI*> (&ownerRow->getReferenceRow());
        ASSERT_NE (row, nullptr);
    }

    void TearDown() override
    {
        editor.reset();
        // Messages left over from closing the editor are handled while both instances still exist.
        pumpPendingMessages();
        first.reset();
        second.reset();
        MessageLoopTest::TearDown();
        SalvikFileList::deleteInstance();
    }

    // A frame with another product or module makes a cast throw std::bad_cast, which fails the
    // test at once.
    static EQScenes& eqOf (VraktStudioFrame& frame)
    {
        return dynamic_cast<ScratcherModuleExtended&> (*dynamic_cast<Tarnvel&> (*frame.getProduct()).getModule()).getEq();
    }

    // Both helpers convert to editor coordinates, the same ones in which click aims and shot
    // paints.
    juce::Point<int> at (juce::Component& c) const { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }
    juce::Rectangle<int> areaOf (juce::Component& c) const { return editor->getLocalArea (&c, c.getLocalBounds()); }

    // The component only supplies the point; the click itself is made on the editor. The layout
    // must therefore be up to date, which is why the tests pump messages first.
    void click (juce::Component& c) { Mouse (*editor).click (at (c)); }

    juce::Image shot (const juce::String& name) const
    {
        auto image = paintInto (*editor);
        saveCapture (image, name);
        return image;
    }

    template <typename Type>
    static Type* findIn (juce::Component& c)
    {
        // The component itself is tried first, then its children depth first, so with several
        // matches the earliest in child order is returned.
        if (auto* found = dynamic_cast<Type*> (&c))
            return found;

        for (auto* child : c.getChildren())
            if (auto* found = findIn<Type> (*child))
                return found;

        return nullptr;
    }

    /** The component ids below c that have no help entry, a user pointing at them learns nothing. */
    static juce::String undocumentedIn (juce::Component& c)
    {
        juce::StringArray missing;
        const std::function<void (juce::Component&)> walk = [&] (juce::Component& at)
        {
            // Components without an id are passed over, and help made of blanks counts as missing.
            if (at.getComponentID().isNotEmpty() && DocTool::getInstance()->getHelpTextForKey (at.getComponentID()).trim().isEmpty())
                missing.addIfNotAlreadyThere (at.getComponentID());

            for (auto* child : at.getChildren())
                walk (*child);
        };

        walk (c);
        // An empty string means that nothing is missing. Otherwise the failed comparison prints
        // the ids.
        return missing.joinIntoString (", ");
    }

    /** A component is shown when it and its parents are visible and it has room on screen. */
    bool showing (juce::Component& c) const { return c.isShowing() && ! areaOf (c).getIntersection (editor->getLocalBounds()).isEmpty(); }

    // Declared first and so destroyed last, after the editor and the instances.
    TempMakerFolders folders;
    std::unique_ptr<VraktStudioFrame> first, second;
    std::unique_ptr<VraktFrameGUI> editor;
    // These three are not owned; SetUp fills them from the open editor.
    EQScenesGUI* window = nullptr;
    EQOwnerRow* ownerRow = nullptr;
    ReferenceGUI* row = nullptr;
    DrommelLook& look = *DrommelLook::getInstance();
};
} // namespace

TEST_F (TarnvelProUIEqTest, TheOwnerRowsTogglesShowTheReferencesPaneAndTheBandListWhoseMixPresetIsSavedAndLoaded)
{
    auto& eq = eqOf (*first);
    // One band gives the band list a row to show and the mix preset something to save.
    ASSERT_NE (eq.getScene().addBand (nullptr, -1, 0.3, 0.5), nullptr);
    pumpPendingMessages();

    auto& pane = *dynamic_cast<ReferencesPane*> (window->getReferencesPane());
    auto& bandList = *window->getBandListHolder();
    ASSERT_FALSE (pane.isVisible());
    ASSERT_FALSE (bandList.isVisible());
    const auto before = shot ("eq-rows-hidden");

    click (ownerRow->getReferencesToggle());
    click (ownerRow->getBandListToggle());
    pumpPendingMessages();
    const auto after = shot ("eq-rows-shown");

    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (auto* part : { (juce::Component*) &pane, (juce::Component*) &bandList })
    {
        ASSERT_TRUE (showing (*part)) << part->getComponentID();
        // More pixels must change than the part is wide: a part 300 wide needs at least 301, so a
        // single line across it is not enough.
        EXPECT_GT (changedPixels (before, after, areaOf (*part)), areaOf (*part).getWidth()) << part->getComponentID() << " draws";
    }

    // Whole: the EQ takes room from the scratch panel for them, and its graph keeps a height.
    const auto windowArea = areaOf (*window);

    for (auto* part : { (juce::Component*) &pane, (juce::Component*) &bandList, window->getMasterSection(), (juce::Component*) row })
        EXPECT_TRUE (windowArea.contains (areaOf (*part))) << part->getComponentID() << " is cut off";

    EXPECT_GE (window->getMasterSection()->getHeight(), 4 * look.iconSize);
    auto* paneRow = findIn<ReferenceGUI> (pane);
    ASSERT_NE (paneRow, nullptr) << "the pane lists the EQ's own reference";
    EXPECT_TRUE (areaOf (pane).contains (areaOf (*paneRow)));

    EXPECT_EQ (undocumentedIn (*window), juce::String());
    EXPECT_TRUE (ownerRow->getReferencesToggle().getButton()->getToggleState());
    EXPECT_TRUE (showing (*row)) << "the toggles stay in reach while the pane shows";

    // The band's own row in the band list, and the pane's mix-preset bar.
    auto* bandRow = findIn<EQBandListGUI> (bandList);
    ASSERT_NE (bandRow, nullptr);
    EXPECT_TRUE (showing (*bandRow));
    EXPECT_TRUE (areaOf (bandList).contains (areaOf (*bandRow))) << areaOf (bandList).toString() << " holds " << areaOf (*bandRow).toString();

    auto* bar = findIn<PresetListGUI> (pane);
    ASSERT_NE (bar, nullptr);
    ASSERT_TRUE (showing (bar->getSaveButton()));
    ASSERT_TRUE (showing (bar->getLoadButton()));

    // Saved through the bar's save button, then the bands cleared with "clear mix", then loaded back.
    const auto file = folders.getUser().getChildFile ("mix one.xml");
    {
        // Each file dialog has a service of its own with one answer, and the block ends it before
        // the next is made.
        ScriptedDialogService dialogs;
        dialogs.fileAnswers.push_back ({ file });
        click (bar->getSaveButton());
    }
    ASSERT_TRUE (file.existsAsFile());

    click (*pane.findChildWithID ("ReferencesClearButton"));
    // With the scene empty here, the band found after loading can only come from the file.
    EXPECT_EQ (eq.getScene().size(), 0);

    {
        ScriptedDialogService dialogs;
        dialogs.fileAnswers.push_back ({ file });
        click (bar->getLoadButton());
    }
    pumpPendingMessages();
    ASSERT_EQ (eq.getScene().size(), 1) << "the mix preset brings the band back";
    shot ("eq-mix-preset-loaded");

    // A second click on the same toggles hides both parts again.
    click (ownerRow->getReferencesToggle());
    click (ownerRow->getBandListToggle());
    pumpPendingMessages();
    EXPECT_FALSE (pane.isVisible());
    EXPECT_FALSE (bandList.isVisible());
    // The window must take 45 to 55 percent of the column: 270 to 330 pixels in a column of 600.
    // Without the cast to double the division would be done in integers and give 0.
    EXPECT_NEAR ((double) window->getHeight() / dynamic_cast<TarnvelProUI&> (*editor->getProductEditor()).getColumn().getHeight(), 0.5, 0.05)
        << "the split comes back once the rows go";
}

TEST_F (TarnvelProUIEqTest, TheAnalyserMenuOpensTheAnalyserEditorWhereTheOtherInstancesPostAnalyserIsAddedDrawnAndDeleted)
{
    auto& own = eqOf (*first);
    auto& other = eqOf (*second);
    // The "add" menu lists the analyser under this name, and the menu answer further down searches
    // for it.
    other.getFennoxSettings().getInstanceName().setName ("other", false);

    // Both rendering, as in a host: a first block prepares the graph and with it the analysers.
    for (auto* instance : { first.get(), second.get() })
    {
        instance->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        instance->processBlock (block, midi);
    }

    auto& button = row->getGraphButton();
    LiveMenus menus;
    menus.answer = [] (juce::PopupMenu& m)
    { return LiveMenus::idOf (m, "analyser editor"); };
    // Taken before the click, as the picture that the opened editor is compared with.
    const auto closed = shot ("analyser-editor-closed");
    click (button);
    pumpPendingMessages();

    auto* ui = button.getAnalyserEditor();
    ASSERT_NE (ui, nullptr);
    ASSERT_TRUE (showing (*ui));
    EXPECT_TRUE (editor->getLocalBounds().contains (areaOf (*button.getAnalyserBox()))) << "the box fits the editor";
    const auto opened = shot ("analyser-editor-open");
    // On average more than ten pixels per column must change, so a bare frame would not pass.
    EXPECT_GT (changedPixels (closed, opened, areaOf (*ui)), areaOf (*ui).getWidth() * 10);

    EXPECT_EQ (undocumentedIn (*button.getAnalyserBox()), juce::String());

    // Each view's own row: the "add" button and its switches, over the grid.
    auto& postRows = ui->getReferenceRows();
    auto& preRows = ui->getPreReferenceRows();
    // Both lists start with one row, so a second row later on is the added reference.
    ASSERT_EQ (postRows.getNumRows(), 1);
    ASSERT_EQ (preRows.getNumRows(), 1);
    auto* postMaster = dynamic_cast<StereoAnalyzerReference::UI*> (postRows.getRow (0));
    ASSERT_NE (postMaster, nullptr);

    for (auto* c : { (juce::Component*) &postMaster->getAddButton(), (juce::Component*) &postMaster->getSwitcher(), preRows.getRow (0), (juce::Component*) &ui->getGrid(), (juce::Component*) &ui->getSetupPanel() })
        EXPECT_TRUE (showing (*c));

    // The "add" menu offers the other instance's "post" analyser, and not this one's own.
    juce::StringArray offered;
    // Notes the text of each item before choosing one, so that the whole offer can be compared
    // afterwards.
    menus.answer = [&] (juce::PopupMenu& m)
    {
        for (juce::PopupMenu::MenuItemIterator i (m, true); i.next();)
            offered.add (i.getItem().text);

        return LiveMenus::idOf (m, "other");
    };
    click (postMaster->getAddButton());
    pumpPendingMessages();
    // The whole list is compared, so an extra entry, such as this instance's own analyser, fails
    // too.
    EXPECT_EQ (offered, juce::StringArray ("other"));

    auto& references = own.getPostView().getReferences();
    ASSERT_EQ (references.getNumReferences(), 2);
    // Addresses are compared: the reference must point at the second instance's analyser itself,
    // not at a copy.
    EXPECT_EQ (references.getReference (1)->getAnalyser(), &other.getPostView().getAnalyser());
    ASSERT_EQ (postRows.getNumRows(), 2);
    auto* added = dynamic_cast<StereoAnalyzerReference::UI*> (postRows.getRow (1));
    ASSERT_NE (added, nullptr);

    for (auto* c : { (juce::Component*) &added->getNameLabel(), (juce::Component*) &added->getDeleteButton(), (juce::Component*) &added->getSwitcher() })
        EXPECT_TRUE (showing (*c));

    EXPECT_FALSE (ui->getGrid().getBounds().intersects (postRows.getBounds())) << "the grid leaves the column to the rows";

    // Its mid channel chosen by a click, and the other instance's output drawn as its curve.
    auto& graph = ui->getGraph();
    // Taken before the channel is switched on and the tone is sent, so the later difference covers
    // both.
    const auto quiet = shot ("analyser-reference-added");
    click (added->getSwitcher().getButton (ChannelSwitches::midChannel));
    pumpPendingMessages();
    auto* entry = dynamic_cast<StereoAnalyzerReference*> (references.getReference (1));
    ASSERT_NE (entry, nullptr);
    EXPECT_TRUE (entry->getSwitchParameters().mid.isOn());
    ASSERT_GE (graph.getNumCurves(), 1);

    // The rows are made anew on every change of the references.
    added = dynamic_cast<StereoAnalyzerReference::UI*> (postRows.getRow (1));
    ASSERT_NE (added, nullptr);

    juce::AudioBuffer<float> tone (2, 512);

    // n runs on across the blocks to keep the sine unbroken. A period is 48 samples, which does
    // not divide 512, so starting again at 0 in each block would put a jump at its edge. The 32
    // blocks hold 16384 samples, about a third of a second.
    for (int block = 0, n = 0; block < 32; ++block)
    {
        for (int i = 0; i < tone.getNumSamples(); ++i, ++n)
            for (int c = 0; c < 2; ++c)
                tone.setSample (c, i, 0.05f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / 48000.0));

        // The tone goes straight into the second instance's post view, without passing through
        // processBlock.
        other.getPostView().pushAudio (tone);
    }

    // repaint only marks the graph as dirty; the painting happens when the messages are pumped.
    for (int i = 0; i < 3; ++i)
        graph.repaint(), pumpPendingMessages();

    const auto drawn = shot ("analyser-reference-curve");
    EXPECT_GT (changedPixels (quiet, drawn, areaOf (graph)), 500) << "the other instance's curve is drawn";

    // Deleted again by its own row's button.
    click (added->getDeleteButton());
    pumpPendingMessages();
    EXPECT_EQ (references.getNumReferences(), 1);
    EXPECT_EQ (postRows.getNumRows(), 1);
    shot ("analyser-reference-deleted");
}

TEST_F (TarnvelProUIEqTest, TheAnalyserMenuShowsFourSwitchesPerAnalyserEachToggledByAClickAndDrawnOnOrOff)
{
    // LiveMenus opens no menu window, so the custom views need a visible parent in which they can
    // be clicked and painted. The stage is declared before the menus and outlives them.
    juce::Component stage;
    stage.setBounds (0, 0, 200, 60);
    stage.addToDesktop (0);
    stage.setVisible (true);
    int checked = 0;

    LiveMenus menus;
    menus.answer = [&] (juce::PopupMenu& menu)
    {
        for (int id : { 1000, 2000 })
        {
            auto* switches = dynamic_cast<ContentSizedComponent*> (LiveMenus::customView (menu, id));

            // A missing view is skipped quietly here, but the count of 8 after the click then
            // fails.
            if (switches == nullptr)
                continue;

            // Shown where the menu would show it, at the size the item asks for.
            const auto size = switches->getBounds();
            // This takes the view out of its menu item, so customView could not find it a second
            // time. The stage does not own it. If the first view is still there, the second is
            // placed in front of it and receives the clicks.
            stage.addAndMakeVisible (switches);
            switches->setTopLeftPosition (0, 0);
            EXPECT_EQ (size.getHeight(), look.iconSize);
            EXPECT_EQ (size.getWidth(), 4 * look.iconSize) << "four switches side by side";

            for (auto* c : switches->getChildren())
            {
                // Throws if a child is anything but a ToolbarSlider.
                auto& slider = dynamic_cast<ToolbarSlider&> (*c);
                EXPECT_EQ (slider.getHeight(), look.iconSize);
                EXPECT_TRUE (DocTool::getInstance()->getHelpTitle (slider.getComponentID()).isNotEmpty()) << "help for " << slider.getComponentID();
                EXPECT_TRUE (stage.getLocalBounds().contains (stage.getLocalArea (&slider, slider.getLocalBounds())));

                // Two clicks show the switch in both states, whichever it starts in, and leave it
                // as it was.
                for (int i = 0; i < 2; ++i)
                {
                    const bool was = slider.getParameter()->getValue() != 0.0;
                    Mouse (stage).click (stage.getLocalPoint (&slider, slider.getLocalBounds().getCentre()));
                    const bool on = slider.getParameter()->getValue() != 0.0;
                    EXPECT_NE (on, was) << id << " " << slider.getParameter()->getName();

                    const auto image = paintInto (slider);
                    // The running number keeps the captures apart: the first switch of the second
                    // row is saved as "analyser-menu-switch-2000-4" with "-on" or "-off" after it.
                    saveCapture (image, "analyser-menu-switch-" + juce::String (id) + "-" + juce::String (checked) + (on ? "-on" : "-off"));
                    EXPECT_EQ (bluePixels (image) > 10, on) << "drawn " << (on ? "on" : "off");
                }

                ++checked;
            }

            saveCapture (paintInto (stage), "analyser-menu-row-" + juce::String (id));
        }

        return 0;
    };

    // All the checks above run inside this click, while the menu is being answered, so both counts
    // are final when it returns.
    click (row->getGraphButton());
    EXPECT_EQ (menus.shown, 1);
    EXPECT_EQ (checked, 8) << "mid, right, left and side of each analyser";
}

TEST_F (TarnvelProUIEqTest, TheEqRowsPowerAndBandsTogglesReadTheirRealState)
{
    auto& eq = eqOf (*first);
    // Kept because the "Bypass bands" case reads its real state from this band.
    auto* band = eq.getScene().addBand (nullptr, -1, 0.3, 0.5);
    ASSERT_NE (band, nullptr);

    // The help bar names the toggle under the pointer, and its value box reads the value.
    const auto reads = [&] (ParameterSlider& slider)
    {
        editor->showHelp (&slider);
        auto* help = dynamic_cast<ParameterAnalyzer*> (editor->getHelpBar()->getChildComponent (0));
        // Gives text such as "Power: on". Without a value box the result is empty, which matches
        // no expected text.
        return help != nullptr && help->getEditor() != nullptr ? help->getTitleLabel().getText() + ": " + help->getEditor()->getDisplayedText() : juce::String();
    };

    // realState asks the EQ itself, so the slider's parameter is compared with an independent
    // source.
    struct Case
    {
        ParameterSlider& slider;
        juce::String title;
        std::function<bool()> realState;
    };

    // The second case is negated: its switch is on while the band is not audible.
    for (auto& c : { Case { row->getBypassSlider(), "Power", [&]
                            { return eq.getScene().isPowerOn(); } },
                     Case { row->getCurveSwitch(), "Bypass bands", [&]
                            { return ! band->isAudible(); } } })
    {
        // Each round checks first and clicks afterwards, so three rounds see the starting state,
        // the other one and the starting state again.
        for (int i = 0; i < 3; ++i)
        {
            const bool on = c.realState();
            EXPECT_EQ (c.slider.getParameter()->getValue() != 0.0, on);
            EXPECT_EQ (reads (c.slider), c.title + (on ? ": on" : ": off"));

            // Only the slider's own image is searched for blue, as other switches in the row could
            // be on. The capture shows the whole row.
            const auto image = paintInto (c.slider);
            saveCapture (paintInto (*row), "eq-row-" + c.title.removeCharacters (" ") + (on ? "-on" : "-off"));
            EXPECT_EQ (bluePixels (image) > 10, on) << c.title << " drawn";

            click (c.slider);
            pumpPendingMessages();
            EXPECT_NE (c.realState(), on) << c.title << " switched by a click, round " << i;
        }

        // Three clicks leave the switch flipped; this fourth one puts it back before the next
        // case.
        click (c.slider);
    }
}
