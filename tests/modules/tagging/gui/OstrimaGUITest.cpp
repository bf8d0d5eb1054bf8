/*
 * Checks the browser panel as a whole: its exact layout, painted colours, the life of the preview
 * editor and the row of type switches. The tests bring the model into a known state, open the
 * panel, click through the window and call deliver() before they read components, model state or
 * pixels. The preview test also runs a thread that renders audio while the message thread changes
 * the model, and measures what that rendering allocates. The last test does without the catalogue
 * fixture and lays out one switch row on a model of its own.
 */
#include "tests/modules/tagging/gui/BrowserTestSupport.h"

#include "framework/model/AudioThreadLocks.h"
#include "modules/tagging/gui/ResultListComponent.h"
#include "modules/tagging/gui/TagListComponent.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <thread>

using namespace vrakt::test;

namespace
{
using OstrimaGUITest = BrowserTest;

// Null when the list has no component for the row, as for one scrolled out of view, so callers
// check the result. JUCE reuses row components, so a pointer is good only until the list scrolls
// or updates.
ResultListComponent* rowOf (FileList& list, int row)
{
    return dynamic_cast<ResultListComponent*> (list.getComponentForRowNumber (row));
}

// Both indices start at 0, and the column must exist. Null stands for a row without a tag cell,
// which the tests use to prove that a place is empty.
TagListComponent* cellOf (TagGritGUI& grid, int column, int row)
{
    return dynamic_cast<TagListComponent*> (grid.getColumns()[column]->getComponentForRowNumber (row));
}

// Right and bottom edges are excluded, as usual for JUCE rectangles. Small text is antialiased and
// may never reach its full colour, so callers looking for text pass a wide tolerance.
bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                return true;

    return false;
}
} // namespace

TEST_F (OstrimaGUITest, PaintsTheCatalogueInItsThreeRows)
{
    // Selected before the panel opens, so the list starts with just kick.wav and snare.wav.
    model->getGrid().getSelectedTags().selectOnly (tagId ("tag1"));
    deliver();
    openPanel();

    ASSERT_EQ (panel->getTypeFilterWidth(), 240) << "five switches 48 pixels high";
    // openPanel() adds 100 pixels to the 240 of the switches.
    ASSERT_EQ (panel->getWidth(), 340);
    auto& search = panel->getSearchArea();
    auto& results = panel->getResultArea();

    // The switches take 48 pixels and the search row 24, which puts the grid at 72; with its 360
    // pixels the area ends at 432. The strip takes 72 at the bottom, so 657 - 432 - 72 leaves at
    // most 153 for the results.
    EXPECT_EQ (search.getBounds(), juce::Rectangle<int> (0, 0, 340, 3 * 24 + 360));
    EXPECT_EQ (panel->getPreviewStrip()->getHeight(), 72);
    EXPECT_EQ (panel->getPreviewStrip()->getBottom(), 657);
    EXPECT_GT (results.getHeight(), 100);
    EXPECT_EQ (panel->getPreviewStrip()->getComponentID(), "OstrimaPreview");

    const auto& switches = search.getTypeRow().getSwitches();
    ASSERT_EQ (switches.size(), 5);
    const char* keys[] = { "FLAC", "WAV", "AIFF", "OGG", "MAC" };

    for (int i = 0; i < 5; ++i)
    {
        // The 100 pixels left over beside the switches are split evenly, so the first starts at 50
        // and the last ends at 290.
        EXPECT_EQ (switches[i]->getBounds(), juce::Rectangle<int> (50 + 48 * i, 0, 48, 48)) << i;
        EXPECT_EQ (switches[i]->getComponentID(), juce::String ("ItemType") + keys[i]);
    }

    EXPECT_EQ (search.getSearchField().getBounds(), juce::Rectangle<int> (24, 0, 98, 24));
    EXPECT_EQ (search.getClearButton().getBounds(), juce::Rectangle<int> (122, 0, 24, 24));
    EXPECT_EQ (search.getQualityFilter().getBounds(), juce::Rectangle<int> (122, 0, 170, 24));
    EXPECT_EQ (search.getRandomSwitch().getBounds(), juce::Rectangle<int> (316, 0, 24, 24));
    EXPECT_EQ (results.getAddButton().getBounds(), juce::Rectangle<int> (292, 0, 24, 24));

    auto& grid = search.getGrid();
    ASSERT_EQ (grid.getColumns().size(), 2);
    EXPECT_EQ (grid.getBounds(), juce::Rectangle<int> (0, 72, 340, 360));
    EXPECT_EQ (grid.getColumns()[1]->getBounds(), juce::Rectangle<int> (170, 0, 170, 360));
    // 360 pixels hold 15 rows of 24. The first column has 20 tags, so index 14 is the last one
    // shown; the second has three, so its index 3 is empty.
    EXPECT_EQ (grid.getColumns()[0]->getNumRowsOnScreen(), 15);
    EXPECT_NE (cellOf (grid, 0, 14), nullptr);
    EXPECT_EQ (cellOf (grid, 0, 15), nullptr) << "the 16th tag of a column is not shown";
    EXPECT_EQ (cellOf (grid, 1, 3), nullptr) << "a shorter column leaves its lower rows empty";

    // The first cell is tag1, which two files carry. The other is the second of wet, dry and far;
    // no file carries dry, so its count is 0/0 and the cell is faded.
    auto* selected = cellOf (grid, 0, 0);
    auto* unused = cellOf (grid, 1, 1);
    ASSERT_NE (selected, nullptr);
    ASSERT_NE (unused, nullptr);
    EXPECT_EQ (selected->getTag()->getName(), "tag1");
    EXPECT_EQ (selected->getCountLabel().getText(), "2/2");
    EXPECT_EQ (selected->getAlpha(), 1.0f);
    EXPECT_EQ (unused->getTag()->getName(), "dry");
    EXPECT_EQ (unused->getCountLabel().getText(), "0/0");
    EXPECT_NEAR (unused->getAlpha(), 0.5f, 0.01f);

    auto& list = results.getList();
    ASSERT_EQ (model->getResults().getNumRows(), 2) << "the selected tag's two files";
    auto* row = rowOf (list, 0);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getTypeIcon().getIconId(), "wav");
    EXPECT_TRUE (row->getNameLabel().getText().endsWith (".wav"));

    Mouse mouse (window);
    // The click comes before the painting, so that the image holds one selected and one unselected
    // row to compare.
    mouse.click (at (row->getNameLabel()));
    deliver();
    EXPECT_TRUE (model->getResults().getSelectedRows().contains (0));

    const auto image = paintInto (*panel);
    saveCapture (image, "ostrima-panel-340x657");

    // The grid starts 72 pixels down the panel. The first cell of the first column needs no other
    // offset.
    const auto cellArea = selected->getBoundsInParent().translated (0, 72);
    EXPECT_TRUE (coloursNear (image.getPixelAt (cellArea.getX() + 80, cellArea.getCentreY()), look.accentColour, 12)) << "selected tag in accent";
    const auto rowArea = panel->getLocalArea (row, row->getLocalBounds());
    EXPECT_TRUE (coloursNear (image.getPixelAt (rowArea.getRight() - 40, rowArea.getCentreY()), look.accentColour, 12)) << "the clicked row in accent";
    const auto other = panel->getLocalArea (rowOf (list, 1), rowOf (list, 1)->getLocalBounds());
    EXPECT_TRUE (coloursNear (image.getPixelAt (other.getRight() - 40, other.getCentreY()), look.baseColour, 12)) << "an unselected row in the base colour";
    const auto dim = panel->getLocalArea (unused, unused->getLocalBounds());
    // The narrow tolerance matters here: a cell painted at full opacity would match the base
    // colour and fail the check.
    EXPECT_FALSE (coloursNear (image.getPixelAt (dim.getX() + 80, dim.getCentreY()), look.baseColour, 4)) << "half opacity over the dark ground";
}

TEST_F (OstrimaGUITest, AnEmptySearchSaysSoInTheMiddle)
{
    model->getSearchText().setName ("nothing like this");
    deliver();
    openPanel();

    auto& list = panel->getResultArea().getList();
    ASSERT_EQ (model->getResults().getNumRows(), 0);
    const auto image = paintInto (list);
    saveCapture (image, "ostrima-no-results");

    const auto centre = list.getLocalBounds().getCentre();
    EXPECT_TRUE (anyPixelNear (image, juce::Rectangle<int> (centre.x - 40, centre.y - 6, 80, 12), look.textColour, 60)) << "text in the middle";
    EXPECT_FALSE (anyPixelNear (image, juce::Rectangle<int> (12, 12, 30, 12), look.textColour, 60)) << "nothing at the left";

    // Clearing the text brings the files back into the list that is already open, so this also
    // covers the change from message to rows.
    model->getSearchText().setName ({});
    deliver();
    EXPECT_FALSE (anyPixelNear (paintInto (list), juce::Rectangle<int> (centre.x - 40, centre.y - 6, 80, 12), look.textColour, 10)) << "rows replace the text";
}

TEST_F (OstrimaGUITest, ThePreviewIsReplacedOnlyByAnotherCurrentResult)
{
    // Ten seconds, so the voice outlasts the test while a thread renders it in real time.
    const auto longFile = samples().getChildFile ("long.wav");
    {
        // The writer goes out of scope with this block, which completes the file before the import
        // reads it. An existing file is deleted first because a JUCE output stream would append to
        // it.
        longFile.deleteFile();
        auto stream = longFile.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> tone (1, 441000);

        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.25f * (float) std::sin (0.1 * i));

        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    model->addFiles ({ longFile.getFullPathName() }, { tagId ("tag9") });
    deliver();
    model->getResults().requery();
    deliver();
    openPanel();
    ASSERT_EQ (panel->getPreviewStrip()->getNumChildComponents(), 0) << "empty until a row is clicked";

    juce::StringArray breaches;
    // The callback holds a reference to a local list, so it must be disarmed before the test
    // returns.
    AudioThreadLocks::arm ([&] (const juce::String& work)
                           { breaches.add (work); });
    std::atomic<bool> rendering { true };
    std::atomic<size_t> allocations { 0 };
    std::thread renderer ([&]
                          {
                              juce::AudioBuffer<float> block (2, 256);

                              // Four blocks run uncounted, so that anything set up once by the
                              // first calls does not count as an allocation of steady rendering.
                              for (int i = 0; i < 4; ++i)
                                  model->renderPreview (block);

                              while (rendering)
                              {
                                  {
                                      // The counter lives for a single render call, which keeps
                                      // the pause out of the measurement.
                                      const ScopedAllocationCounter counter;
                                      model->renderPreview (block);
                                      allocations += counter.getCount();
                                  }
                                  // 256 samples last about 5.3 ms at the fixture's 48000 Hz, so
                                  // this pause keeps rendering close to real time.
                                  std::this_thread::sleep_for (std::chrono::milliseconds (5));
                              } });

    // The row is found by name, so the test does not depend on the order of the results.
    int longRow = -1;

    for (int r = 0; r < model->getResults().getNumRows(); ++r)
        if (model->getResults().getItem (r)->getName() == "long.wav")
            longRow = r;

    ASSERT_GE (longRow, 0);
    auto* row = dynamic_cast<ResultListComponent*> (panel->getResultArea().getList().getComponentForRowNumber (longRow));
    ASSERT_NE (row, nullptr);
    Mouse (window).click (at (row->getNameLabel()));
    deliver();

    ASSERT_EQ (panel->getPreviewStrip()->getNumChildComponents(), 1);
    // A SafePointer turns null when its component is deleted. It can therefore tell a surviving
    // editor from a new one, even if the new one were given the same address.
    juce::Component::SafePointer<juce::Component> editor (panel->getPreviewStrip()->getChildComponent (0));
    EXPECT_EQ (editor->getBounds(), panel->getPreviewStrip()->getLocalBounds());
    ASSERT_TRUE (model->getPlayer().isPlaying());

    // These refresh the results, the counts or the grid's columns but leave the current result
    // alone, so neither the editor nor the sounding voice may change. The last one returns to the
    // fixture's two columns.
    const std::function<void()> changes[] = {
        [&]
        { model->getResults().requeryKeepingItems ({}); },
        [&]
        { model->getGrid().requestCountUpdate (1); },
        [&]
        { model->getGrid().getCols().setValue (3, nullptr, {}, true); },
        [&]
        { model->getGrid().getCols().setValue (2, nullptr, {}, true); },
    };

    for (size_t i = 0; i < std::size (changes); ++i)
    {
        changes[i]();
        deliver();
        EXPECT_EQ (panel->getPreviewStrip()->getChildComponent (0), editor.getComponent()) << i;
        EXPECT_TRUE (model->getPlayer().isPlaying()) << i;
    }

    // The order matters: the thread is stopped and joined before the callback is disarmed and the
    // totals are read, so nothing can still add to them.
    rendering = false;
    renderer.join();
    AudioThreadLocks::arm (nullptr);
    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_TRUE (breaches.isEmpty()) << breaches.joinIntoString (", ");

    // Takes row 0, or row 1 if the long file is in row 0, so the click always lands on a different
    // result. The row is looked up afresh because the changes may have rebound the list's
    // components.
    auto* other = dynamic_cast<ResultListComponent*> (panel->getResultArea().getList().getComponentForRowNumber (longRow == 0 ? 1 : 0));
    ASSERT_NE (other, nullptr);
    Mouse (window).click (at (other->getNameLabel()));
    deliver();
    // Null proves that the old editor was deleted and not merely covered or hidden.
    EXPECT_EQ (editor.getComponent(), nullptr) << "another current result gets an editor of its own";
    EXPECT_EQ (panel->getPreviewStrip()->getNumChildComponents(), 1);
}

TEST_F (OstrimaGUITest, AStripHiddenByTheEyeStaysHiddenWhenTheEditorIsRebuilt)
{
    openPanel();
    auto* toggle = panel->getResultArea().getPreviewToggle().getButton();
    ASSERT_NE (toggle, nullptr);
    ASSERT_TRUE (panel->getPreviewStrip()->isVisible());

    Mouse (window).click (at (*toggle));
    deliver();
    ASSERT_FALSE (panel->getPreviewStrip()->isVisible());

    // Only the panel is destroyed. The window and the UI state element it offers live on, so the
    // rebuilt panel can find the hidden state there. The old toggle pointer is dead from here on,
    // so the button is fetched again below.
    closePanel();
    openPanel();
    deliver();
    EXPECT_FALSE (panel->getPreviewStrip()->isVisible());
    EXPECT_FALSE (panel->getResultArea().getPreviewToggle().getButton()->getToggleState());
}

TEST (TypeFilterListGUITest, SwitchesAreSquareAndCentredOrStartAtTheLeft)
{
    // Declared first so that the temporary folders outlive the model, which in turn outlives the
    // row that points to it.
    TempMakerFolders folders;
    Ostrima model;
    model.createFileTypes();
    TypeFilterListGUI row (&model);

    // The first switch starts at half the spare width, but never left of 0. For 300 x 24 that is
    // (300 - 120) / 2 = 90. At 200 x 48 the switches need 240, so they start at 0 and the last, at
    // 192, runs past the right edge.
    const struct
    {
        int width, height, firstX;
    } table[] = { { 340, 48, 50 }, { 240, 48, 0 }, { 200, 48, 0 }, { 300, 24, 90 } };

    for (const auto& size : table)
    {
        row.setSize (size.width, size.height);
        EXPECT_EQ (row.getRequiredWidth(), 5 * size.height);
        EXPECT_EQ (row.getSwitches()[0]->getBounds(), juce::Rectangle<int> (size.firstX, 0, size.height, size.height)) << size.width;
        EXPECT_EQ (row.getSwitches()[4]->getX(), size.firstX + 4 * size.height);
    }

    // No settle() runs in this test, so the results are stopped explicitly before the model is
    // destroyed.
    model.getResults().stop();
}
