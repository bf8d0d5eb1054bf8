/*
 * Drives the whole instrument through its frame. The fixture writes three sine files, imports them
 * into the catalogue, builds the product in a VraktStudioFrame and opens its editor on request;
 * the tests then send mouse events or drops to that editor and render blocks through the frame.
 * Editor, engine and catalogue belong to one product, so a test can act on one and check the
 * result in another. Much of the work ends in queued messages or searches, so actions are followed
 * by settle or a message pump before their results are checked. Tests that render prepare the
 * frame first and release its resources last.
 */
#include "modules/scratch/gui/TarnvelProUI.h"

#include "tests/framework/gui/GuiTestSupport.h"
#include "tests/modules/tagging/TaggingTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/frame/VraktStudioFrame.h"
#include "framework/gui/audio/LoopGUI.h"
#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/AudioThreadLocks.h"
#include "framework/model/DragDescriptions.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/VraktHistory.h"
#include "modules/scratch/ScratcherModuleExtended.h"
#include "modules/scratch/TarnvelPro.h"
#include "modules/scratch/gui/ScratchEditorLayer.h"
#include "modules/scratch/gui/ScratcherGUI.h"
#include "modules/tagging/TaggedItem.h"
#include "modules/tagging/gui/OstrimaGUI.h"
#include "modules/tagging/gui/ResultListComponent.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <optional>
#include <thread>

using namespace vrakt::test;

namespace
{
constexpr int blockSize = 256;
// Peak of the sine that writeTone stores, and the base from which the preview test computes the
// level it expects.
constexpr float toneLevel = 0.5f;

/** Renders the frame's blocks on a thread of its own, as a host's audio thread does. */
class RenderThread final
{
public:
    explicit RenderThread (VraktStudioFrame& f)
        : frame (f)
        , thread ([this]
                  { run(); })
    {
    }

    ~RenderThread()
    {
        // The flag has to be cleared before the join, or run() would loop on and the join would
        // not return. A block already under way is finished first.
        running = false;
        thread.join();
    }

    /** A wait on the thread's own count of blocks, not a sleep. */
    void awaitBlocks (int count) const
    {
        // The target is relative to the count at the call: at 7 blocks, awaitBlocks (2) returns at
        // 9. Block 8 may have begun before the call, but block 9 begins after it, so a wait for
        // two guarantees one whole block rendered after the caller's last change.
        for (const int target = blocks.load() + count; blocks.load() < target;)
            std::this_thread::yield();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (running.load())
        {
            // Each block starts from silence, not from the output of the block before.
            buffer.clear();
            frame.processBlock (buffer, midi);
            // Counted after processBlock has returned, so the count covers finished blocks and not
            // the one in progress.
            ++blocks;
        }
    }

    VraktStudioFrame& frame;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    // Declared last because members are initialised in declaration order and the constructor
    // starts run() here at once. Placed above running or blocks, the new thread could read them
    // before they are initialised.
    std::thread thread;
};

/** The shipped instrument in its frame, its catalogue holding three short sine files; the editor,
    when open, at 1080 x 657 (the size for a 1440 x 877 user area) in a window of its own. */
class TarnvelProUITest : public TaggingTest
{
protected:
    TarnvelProUITest()
    {
        ScratchEditorLayer::install();
        ignoreXErrors();
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so the steps here are checked with EXPECT and set-up carries on after a failure.
        EXPECT_TRUE (juce::File (VRAKT_SHIPPED_COMMON_DATA).copyDirectoryTo (folders.getCommon()));

        for (auto name : { "one.wav", "two.wav", "three.wav" })
        {
            const auto file = userFile ("samples").getChildFile (name);
            writeTone (file);
            files.add (file.getFullPathName());
        }

        // Catalogued beforehand, as the user's catalogue is when the instrument starts: nothing selected.
        {
            // The importer lives in a scope of its own and is settled after the import, so its
            // work is done and it is gone before the product is constructed.
            Ostrima importer;
            importer.createFileTypes();
            settle (importer);
            EXPECT_TRUE (importer.addFiles (files, {}));
            settle (importer);
        }

        // No pointer is kept: from here on the product is reached through frame.getProduct().
        new TarnvelPro (&frame);
        frame.setEditorSize (1080, 657);
        // Runs the search again and waits for it, so the three imported rows are listed before a
        // test opens the editor.
        catalogue().getResults().requery();
        settle (catalogue());
    }

    ~TarnvelProUITest() override
    {
        // The editor is closed and the catalogue settled here, while the frame is still alive; the
        // members are destroyed after this body has run.
        closeEditor();
        settle (catalogue());
        SalvikFileList::deleteInstance();
    }

    static void writeTone (const juce::File& file)
    {
        // Writes half a second of stereo: 22050 samples at 44100 Hz. A step of 0.05 radians per
        // sample makes a tone of about 351 Hz (0.05 * 44100 / 2 pi), the same in both channels.
        file.getParentDirectory().createDirectory();
        // A JUCE file output stream appends to an existing file, so an old one has to go first.
        file.deleteFile();
        juce::AudioBuffer<float> tone (2, 22050);

        for (int i = 0; i < tone.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                tone.setSample (c, i, toneLevel * (float) std::sin (0.05 * i));

        // The stream is released to the writer, which owns it once it has been created. Destroying
        // the writer at the end of this function completes the file, so it can be read as soon as
        // the call returns.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    void openEditor()
    {
        // The fixture owns the editor. The cast gives null for an editor of another type, which
        // the next line reports.
        editor.reset (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setSize (1080, 657);
        editor->setTopLeftPosition (0, 0);
        // Without a window on the desktop, JUCE's isShowing() is false for the editor and its
        // children, and the layout test relies on it.
        editor->addToDesktop (0);
        editor->setVisible (true);
        settle (catalogue());
    }

    void closeEditor()
    {
        // The pump delivers whatever the editor's destruction left in the message queue before the
        // test goes on.
        editor.reset();
        pumpPendingMessages();
    }

    // The last cast is to a reference, so a module of another type throws std::bad_cast instead of
    // giving null.
    ScratcherModuleExtended& module() const { return dynamic_cast<ScratcherModuleExtended&> (*dynamic_cast<Tarnvel*> (frame.getProduct())->getModule()); }
    OstrimaNode& catalogue() const { return module().getOstrima(); }
    Scratcher& engine() const { return module().getScratcher(); }
    // Needs an open editor. References taken from it end with closeEditor(), so a test that
    // reopens the editor has to fetch them again.
    TarnvelProUI& ui() const { return *dynamic_cast<TarnvelProUI*> (editor->getProductEditor()); }

    ResultListComponent* resultRow (int row) const
    {
        // Null when the list has no component for the row, as for one scrolled out of view.
        return dynamic_cast<ResultListComponent*> (ui().getBrowser().getResultArea().getList().getComponentForRowNumber (row));
    }

    // The centre of a component in the editor's coordinates, which are the ones Mouse (*editor)
    // works in.
    juce::Point<int> at (juce::Component& c) const { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    /** The scratch panel's share of the column's height. */
    double panelShare() const { return (double) ui().getScratchPanel().getHeight() / ui().getColumn().getHeight(); }

    void dragDivider (int dy)
    {
        auto& bar = *ui().getColumn().getBar (0);
        // The drag starts from where the bar stands now, so dy is relative to the result of the
        // previous drag.
        const auto from = at (bar);
        Mouse (*editor).drag (from, from.translated (0, dy), Mouse::left);
    }

    juce::StringArray files;
    VraktStudioFrame frame;
    std::unique_ptr<VraktFrameGUI> editor;
    DrommelLook& look = *DrommelLook::getInstance();
};
} // namespace

TEST_F (TarnvelProUITest, TheBrowserStandsAtItsSwitchesWidthBesideTheScratchPanelOverTheEqHalfAndHalf)
{
    openEditor();
    ASSERT_NE (editor->getProductEditor(), nullptr);
    auto& product = ui();
    auto& browser = product.getBrowser();
    auto& column = product.getColumn();
    auto& panel = product.getScratchPanel();
    auto& eq = product.getEqPanel();
    const auto margin = look.margin;

    EXPECT_EQ (browser.getTypeFilterWidth(), 240) << "five switches of 48";
    EXPECT_EQ (browser.getBounds(), juce::Rectangle<int> (0, 0, 340, product.getHeight()));
    EXPECT_FALSE (browser.getResizeBorder()->isVisible());
    EXPECT_EQ (column.getX(), 340 + margin);
    EXPECT_EQ (column.getRight(), product.getWidth());
    EXPECT_EQ (column.getHeight(), product.getHeight());
    EXPECT_EQ (panel.getParentComponent(), &column);
    // Setting the height to 0 on both sides leaves position and width to compare; the height is
    // checked against the equaliser's below.
    EXPECT_EQ (panel.getBounds().withHeight (0), juce::Rectangle<int> (0, 0, column.getWidth(), 0));
    EXPECT_EQ (eq.getBottom(), column.getHeight());
    // The two halves need not match exactly: the allowance is one margin, plus a pixel for
    // rounding.
    EXPECT_LE (std::abs (panel.getHeight() - eq.getHeight()), margin + 1) << panel.getHeight() << " over " << eq.getHeight();
    ASSERT_EQ (catalogue().getResults().getNumRows(), 3);

    const auto image = paintInto (*editor);
    saveCapture (image, "tarnvelpro-editor-1080x657");
    // Pixels are read from a picture of the whole editor, so nested components have to be
    // converted to its coordinates first.
    const auto area = [&] (juce::Component& c)
    { return editor->getLocalArea (&c, c.getLocalBounds()); };
    // The sample is taken 4 pixels inside the label's right edge, to read the row's background and
    // not the text at its left.
    const auto row = area (resultRow (0)->getNameLabel());
    EXPECT_TRUE (coloursNear (image.getPixelAt (row.getRight() - 4, row.getCentreY()), look.baseColour, 16)) << "an unselected row at the left";
    const auto wave = area (panel.getViewPort());
    EXPECT_GT (wave.getX(), 340);
    EXPECT_TRUE (coloursNear (image.getPixelAt (wave.getX() + 60, wave.getCentreY() + 40), look.darkColour, 8)) << "the empty wave at the right";
}

TEST_F (TarnvelProUITest, TheDividerStopsAtAFifthAndFourFifthsAndIsWhereItWasLeftWhenTheEditorOpensAgain)
{
    ASSERT_TRUE (engine().sample.setFile (juce::File (files[0]), true, true)) << "a wave to zoom into";
    openEditor();
    // One margin and a pixel, expressed as a share of the column. Were the margin 4 and the column
    // 650 high, that would be 5 / 650, or about 0.008.
    const auto tolerance = (double) (look.margin + 1) / ui().getColumn().getHeight();
    // More than the editor's height of 657, so the pointer passes the upper stop wherever the bar
    // stands. The 2000 below does the same for the lower stop, starting from the upper one.
    dragDivider (-1000);
    EXPECT_NEAR (panelShare(), 0.2, tolerance);
    dragDivider (2000);
    EXPECT_NEAR (panelShare(), 0.8, tolerance);
    // The panel's largest share is the equaliser's smallest, so one stop is checked from both
    // sides.
    EXPECT_NEAR ((double) ui().getEqPanel().getHeight() / ui().getColumn().getHeight(), 0.2, tolerance);

    // Moves up by 0.4 from the stop at 0.8. The resulting 0.4 is neither the opening half nor a
    // stop, so the checks after reopening cannot pass through a default or a clamped value.
    dragDivider (-(int) (0.4 * ui().getColumn().getHeight()));
    const auto left = ui().getScratchPanel().getHeight();
    EXPECT_NEAR (panelShare(), 0.4, tolerance);
    ui().getScratchPanel().getViewPort().getZoomer().zoomAt (0, 0, 3.0f, 1.0f);
    ASSERT_FLOAT_EQ (ui().getScratchPanel().getWaveView().getZoomed().getXZoom(), 3.0f);

    closeEditor();
    openEditor();
    EXPECT_EQ (ui().getScratchPanel().getHeight(), left) << "reopened";
    EXPECT_FLOAT_EQ (ui().getScratchPanel().getWaveView().getZoomed().getXZoom(), 3.0f) << "the zoom inside this editor";

    // Through the frame's state into another instance.
    closeEditor();
    // Saved with the editor closed, so what reaches the other instance has to come from what
    // outlived the editor.
    juce::MemoryBlock state;
    frame.getStateInformation (state);
    VraktStudioFrame other;
    // The second frame gets its product before the state is set, so there is something to restore
    // into.
    new TarnvelPro (&other);
    other.setStateInformation (state.getData(), (int) state.getSize());
    std::unique_ptr<VraktFrameGUI> otherEditor (dynamic_cast<VraktFrameGUI*> (other.createEditor()));
    // The same size as the first editor: an equal share then gives the same height in pixels,
    // which is compared exactly below.
    otherEditor->setSize (1080, 657);
    pumpPendingMessages();
    auto* otherUI = dynamic_cast<TarnvelProUI*> (otherEditor->getProductEditor());
    ASSERT_NE (otherUI, nullptr);
    EXPECT_EQ (otherUI->getScratchPanel().getHeight(), left);
    EXPECT_FLOAT_EQ (otherUI->getScratchPanel().getWaveView().getZoomed().getXZoom(), 3.0f);
    // The second editor goes first, then its catalogue is settled, both before the frame they
    // depend on leaves scope.
    otherEditor.reset();
    settle (dynamic_cast<ScratcherModuleExtended&> (*dynamic_cast<Tarnvel*> (other.getProduct())->getModule()).getOstrima());
}

TEST_F (TarnvelProUITest, ARowDraggedOntoTheSampleLoadsItAndBringsTheTuneItWasHeardAtEachUndoneByUndo)
{
    // In JUCE prepareToPlay alone does not change what getSampleRate() and getBlockSize() report,
    // so the details are set first, as a host does.
    frame.setRateAndBufferSizeDetails (48000.0, blockSize);
    frame.prepareToPlay (48000.0, blockSize);
    openEditor();
    catalogue().getPlayer().getTune().setValue (3.0, nullptr, {}, false);
    const auto tuneBefore = engine().tune.getValue();
    // The tunes have to differ beforehand, or finding 3.0 after the drop would prove nothing.
    ASSERT_NE (tuneBefore, 3.0);

    juce::StringArray breaches;
    // The callback writes into breaches by reference. It is therefore disarmed after the inner
    // scope has joined the render thread, and before breaches is read or destroyed.
    AudioThreadLocks::arm ([&] (const juce::String& breach)
                           { breaches.add (breach); });
    {
        RenderThread audio (frame);
        audio.awaitBlocks (2);

        auto* row = resultRow (0);
        ASSERT_NE (row, nullptr);
        // The path comes from the row itself, so the test does not depend on the order in which
        // the catalogue lists the files.
        const auto path = row->getItem()->getContentFile();
        auto& slot = ui().getScratchPanel().getWaveView().getPartView();
        const auto from = at (row->getNameLabel());
        const auto to = at (slot);
        Mouse mouse (*editor);
        // The gesture in steps: hover, press, a move of 10 pixels that starts the drag, halfway,
        // over the target, release. The drag is asserted before going on, since the later moves
        // would otherwise be plain mouse movement.
        mouse.event (from, {});
        mouse.event (from, Mouse::left);
        mouse.event (from.translated (10, 0), Mouse::left);
        ASSERT_TRUE (editor->isDragAndDropActive());
        mouse.event ((from + to) / 2, Mouse::left);
        mouse.event (to, Mouse::left);
        mouse.event (to, {});
        // This is static state shared by the process; a left button remaining in it would appear
        // held to later events.
        juce::ModifierKeys::currentModifiers = {};
        EXPECT_TRUE (pumpMessagesUntil ([&]
                                        { return ! editor->isDragAndDropActive(); }));
        // Lets the audio thread render with the new sample while lock breaches are still being
        // recorded.
        audio.awaitBlocks (2);

        EXPECT_EQ (engine().sample.getFile().getFullPathName(), path);
        EXPECT_NE (engine().sample.getPart(), nullptr);
        EXPECT_EQ (engine().tune.getValue(), 3.0);

        auto& history = *editor->getHistory();
        // Undo runs backwards: the drop recorded the load first and the tune second. The first
        // undo therefore restores the tune and keeps the file, and the second empties the sample.
        ASSERT_TRUE (history.undo());
        EXPECT_EQ (engine().tune.getValue(), tuneBefore) << "the tune's own step";
        EXPECT_EQ (engine().sample.getFile().getFullPathName(), path);
        ASSERT_TRUE (history.undo());
        EXPECT_EQ (engine().sample.getFile(), juce::File()) << "then the load";
        // Renders on after the sample has been taken away, with the lock check still armed.
        audio.awaitBlocks (2);
    }
    AudioThreadLocks::arm (nullptr);
    EXPECT_TRUE (breaches.isEmpty()) << breaches.joinIntoString ("; ");
    frame.releaseResources();
}

TEST_F (TarnvelProUITest, DropsWithoutATaggedFileOrItsCatalogueLeaveTheTuneAndAMissingFileLeavesTheSample)
{
    openEditor();
    catalogue().getPlayer().getTune().setValue (-2.0, nullptr, {}, false);
    auto& slot = ui().getScratchPanel().getWaveView().getPartView();
    // The third file, so that loading the first or second shows as a change.
    const auto kept = juce::File (files[2]);
    ASSERT_TRUE (engine().sample.setFile (kept, true, true));
    const auto missing = userFile ("samples").getChildFile ("gone.wav");

    struct Case
    {
        const char* what;
        std::function<void (HalvornTreeItemDragAndDropComponent&)> fill;
        juce::File sampleAfter;
        // Empty when the drop must leave the tune at the 0.0 set before the case; the check reads
        // it with value_or (0.0).
        std::optional<double> tuneAfter;
    };

    const Case cases[] = {
        { "a file without its row", [&] (auto& drag)
          { drag.addDraggedFile (files[0]); },
          juce::File (files[0]),
          std::nullopt },
        { "a row whose catalogue has closed", [&] (auto& drag)
          {
              // This model is destroyed when the lambda returns, so the item's catalogue no longer
              // exists when the drop is made.
              Ostrima closed (userFile ("closed.db").getFullPathName());
              drag.addDraggedTaggedItem (TaggedItem (&closed, juce::File (files[1])));
          },
          juce::File (files[1]),
          std::nullopt },
        { "a row whose file is missing", [&] (auto& drag)
          { drag.addDraggedTaggedItem (TaggedItem (&catalogue(), missing)); },
          kept,
          -2.0 },
    };

    for (const auto& c : cases)
    {
        // Sample and tune are put back for each case, so none inherits the result of the one
        // before.
        ASSERT_TRUE (engine().sample.setFile (kept, true, true));
        engine().tune.setValue (0.0, nullptr, {}, false);
        // The drag contents live in one shared instance, cleared so the previous case's file is
        // not dropped again.
        auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
        c.fill (*drag);
        // Calls the drop handler directly, without a mouse gesture, because no row in the list can
        // supply these contents.
        slot.itemDropped ({ DragDescriptions::source, &slot, slot.getLocalBounds().getCentre() });
        pumpPendingMessages();

        EXPECT_EQ (engine().sample.getFile(), c.sampleAfter) << c.what;
        EXPECT_EQ (engine().tune.getValue(), c.tuneAfter.value_or (0.0)) << c.what;
    }

    // The last case left an item of this fixture's catalogue in the shared instance; it is removed
    // before that catalogue goes.
    HalvornTreeItemDragAndDropComponent::getClearedInstance();
}

TEST_F (TarnvelProUITest, AClickedRowSoundsThroughTheFramesNextBlocksAtThePlayersVolumeWithoutAllocating)
{
    frame.setRateAndBufferSizeDetails (48000.0, blockSize);
    frame.prepareToPlay (48000.0, blockSize);
    openEditor();
    EXPECT_EQ (ui().getBrowser().getPreviewStrip()->getNumChildComponents(), 0) << "an empty strip before the click";

    auto* row = resultRow (0);
    ASSERT_NE (row, nullptr);
    Mouse (*editor).click (at (row->getNameLabel()));
    settle (catalogue());
    EXPECT_TRUE (catalogue().getResults().getSelectedRows().contains (0));
    EXPECT_GT (ui().getBrowser().getPreviewStrip()->getNumChildComponents(), 0) << "the player's panel in the strip";

    const auto image = paintInto (*editor);
    saveCapture (image, "tarnvelpro-editor-row-clicked");
    const auto label = editor->getLocalArea (&row->getNameLabel(), row->getNameLabel().getLocalBounds());
    EXPECT_TRUE (coloursNear (image.getPixelAt (label.getRight() - 4, label.getCentreY()), look.accentColour, 12)) << "the clicked row in accent";

    // Without MIDI the scratch engine is silent: what the blocks carry is the preview.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    std::size_t allocations = 0;

    // The preview starts through messages, so they are pumped between blocks until something is
    // heard. The limit is 400 * 256 / 48000, about 2.1 seconds of audio.
    for (int block = 0; block < 400 && peak < 0.1f; ++block)
    {
        pumpPendingMessages();
        buffer.clear();
        // Created after the pump and the clear, and read straight after processBlock, so
        // allocations made by message handling stay out of the sum.
        const ScopedAllocationCounter counter;
        frame.processBlock (buffer, midi);
        allocations += counter.getCount();
        peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
    }

    // The first loop can stop at 0.1, short of the full level. Twenty more blocks are about 107
    // ms, many periods of the tone and well within its half second, so the true peak is met.
    for (int block = 0; block < 20; ++block)
    {
        buffer.clear();
        const ScopedAllocationCounter counter;
        frame.processBlock (buffer, midi);
        allocations += counter.getCount();
        peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
    }

    // The volume is in decibels: at 0 dB the peak would be 0.5, at -6 dB about 0.25, with a tenth
    // of that allowed either way.
    const auto expected = toneLevel * juce::Decibels::decibelsToGain ((float) catalogue().getPlayer().getVolume().getValue());
    EXPECT_NEAR (peak, expected, 0.1f * expected) << "the tone at the player's " << catalogue().getPlayer().getVolume().getValue() << " dB";
    EXPECT_EQ (allocations, 0u);
    frame.releaseResources();
}

namespace
{
/** Where the layout fails at the present size: visible siblings that overlap, and visible children
    reaching outside their parent where no viewport scrolls them, each named with its bounds. */
juce::StringArray findLayoutFaults (juce::Component& root)
{
    juce::StringArray faults;
    const auto name = [] (juce::Component& c)
    {
        // The ID is preferred to the name, and the type is added because both may be empty.
        const auto id = c.getComponentID().isNotEmpty() ? c.getComponentID() : c.getName();
        return id + " (" + juce::String (typeid (c).name()) + ") " + c.getBounds().toString();
    };

    // Layers that fill their parent and overlays the mouse passes through lie over the others on
    // purpose; markers stand where their positions are, and the search area's clear button takes
    // the first square of the rating filter by design.
    const auto isLaidOut = [] (juce::Component& c)
    {
        bool clicks = false, childClicks = false;
        c.getInterceptsMouseClicks (clicks, childClicks);
        // The parent is dereferenced unchecked, which holds because walk passes in children alone.
        return (clicks || childClicks) && c.getBounds() != c.getParentComponent()->getLocalBounds()
               && dynamic_cast<LoopGUI*> (c.getParentComponent()) == nullptr && c.getComponentID() != "ClearSearch";
    };

    // A std::function, so that the lambda can call itself by name.
    std::function<void (juce::Component&)> walk = [&] (juce::Component& parent)
    {
        juce::Array<juce::Component*> shown;

        // Hidden or empty children and the resizing handles are dropped here, so they are neither
        // compared nor descended into.
        for (auto* c : parent.getChildren())
            if (c->isVisible() && ! c->getBounds().isEmpty() && dynamic_cast<juce::ResizableBorderComponent*> (c) == nullptr
                && dynamic_cast<juce::ResizableCornerComponent*> (c) == nullptr)
                shown.add (c);

        // The search starts above parent, so a viewport's own direct children are still held to
        // its bounds, while content further down may reach outside.
        const auto scrolled = parent.findParentComponentOfClass<juce::Viewport>() != nullptr;

        for (int i = 0; i < shown.size(); ++i)
        {
            if (! scrolled && ! parent.getLocalBounds().contains (shown[i]->getBounds()))
                faults.add (name (*shown[i]) + " outside " + name (parent));

            // Starting at i + 1 compares each pair once. Siblings that merely touch do not
            // intersect: 0 to 10 beside 10 to 20 passes.
            for (int k = i + 1; k < shown.size(); ++k)
                if (isLaidOut (*shown[i]) && isLaidOut (*shown[k]) && shown[i]->getBounds().intersects (shown[k]->getBounds()))
                    faults.add (name (*shown[i]) + " overlaps " + name (*shown[k]) + " in " + name (parent));

            walk (*shown[i]);
        }
    };

    walk (root);
    return faults;
}
} // namespace

TEST_F (TarnvelProUITest, AtTheLeastAndTheDefaultSizeNothingOverlapsOrLeavesItsParentAndTheResultsShowOverThePlayer)
{
    openEditor();
    Mouse (*editor).click (at (resultRow (0)->getNameLabel()));
    settle (catalogue());
    auto* strip = ui().getBrowser().getPreviewStrip();
    ASSERT_GT (strip->getNumChildComponents(), 0) << "the player shows";
    auto& list = ui().getBrowser().getResultArea().getList();
    const auto least = juce::Point<int> (TarnvelPro::leastEditorWidth, TarnvelPro::leastEditorHeight);

    // Filled at the larger size and checked at the least, so the sizes must run in that order; on
    // the first pass it is empty. The pointers become null when a component is deleted, which lets
    // rows rebuilt by the list be skipped.
    std::vector<juce::Component::SafePointer<juce::Component>> shownBefore;

    // The default on a 1920 x 1200 display, and the least.
    for (const auto size : { juce::Point<int> (1440, 900), least })
    {
        editor->setSize (size.x, size.y);
        pumpPendingMessages();
        const auto where = size.toString() + ": ";

        EXPECT_EQ (findLayoutFaults (*editor).joinIntoString ("\n"), "") << where;

        // Whatever shows at the larger size still has room at the least (rows a list made anew aside).
        juce::StringArray gone;

        for (auto& c : shownBefore)
            if (c != nullptr && (c->getBounds().isEmpty() || ! c->isShowing()))
                gone.add (c->getComponentID() + " (" + typeid (*c).name() + ")");

        EXPECT_EQ (gone.joinIntoString (", "), "") << where;
        shownBefore.clear();
        std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
        {
            // Descends through showing components alone, so children of a hidden panel are not
            // expected at the next size.
            for (auto* c : parent.getChildren())
                if (c->isShowing() && ! c->getBounds().isEmpty())
                {
                    shownBefore.emplace_back (c);
                    collect (*c);
                }
        };
        collect (*editor);
        EXPECT_GE (list.getHeight(), 3 * list.getRowHeight()) << where << "a result list three rows high";
        EXPECT_TRUE (ui().getBrowser().getLocalBounds().contains (strip->getBounds())) << where << "the player whole";
        // The same height at both sizes, so a smaller window takes room from elsewhere and not
        // from the player.
        EXPECT_EQ (strip->getHeight(), 3 * look.iconSize) << where << "the results, not the player, take the height";
        EXPECT_TRUE (strip->getChildComponent (0)->isVisible()) << where;
        saveCapture (paintInto (*editor), "tarnvelpro-layout-" + juce::String (size.x) + "x" + juce::String (size.y));
    }
}

TEST_F (TarnvelProUITest, ADragOfTheEditorsCornerStopsAtItsLeastSize)
{
    openEditor();
    editor->setSize (1200, 800);
    pumpPendingMessages();
    // Two pixels inside the corner, so that the press lands on the resizing handle and not outside
    // the editor.
    const auto corner = editor->getLocalBounds().getBottomRight() - juce::Point<int> (2, 2);
    // Unlimited, this would leave 700 x 400.
    Mouse (*editor).drag (corner, corner - juce::Point<int> (500, 400), Mouse::left);
    pumpPendingMessages();
    // The editor was opened at 0, 0, so its bottom right corner equals its size.
    EXPECT_EQ (editor->getBounds().getBottomRight(), juce::Point<int> (TarnvelPro::leastEditorWidth, TarnvelPro::leastEditorHeight));
}
