/*
 * Drives a sample view bound to an audio slot, on a root component that supplies history and
 * layout store, and checks the slot, the undo steps and painted pixels. Input goes in by drops,
 * mouse clicks and scripted dialog answers. When a saved state names a file that is gone, an entry
 * goes into the process-wide list of missing files, and the view brings up the relocation dialog
 * once messages are pumped. The dialog changes only that entry until ok hands the file to the
 * slot. Views follow the slot and the list through messages, so pumping comes between a change and
 * a look at the view.
 */
#include "SampleViewTestSupport.h"

#include "framework/audiodata/AudioDataClient.h"
#include "framework/audiodata/AudioDataOverviewImage.h"
#include "framework/audiodata/AudioPart.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/gui/audio/AudioPartGUI.h"
#include "framework/gui/audio/SalvikFileComponent.h"
#include "framework/gui/audio/SalvikFileDialog.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

using namespace vrakt::test;

namespace
{
class SamplePartViewTest : public GuiTest
{
protected:
    SamplePartViewTest()
    {
        // The formats must be known before a test asks the view or the slot to open a WAV file.
        registerFormats();
        root.addAndMakeVisible (view);
        root.show (1000, 1000);
        view.setBounds (0, 0, 400, 200);
    }

    ~SamplePartViewTest() override
    {
        // The modal dialog goes first and the messages still pending run while the members are
        // alive. The list is deleted last, so that no entry of this test is left for the next.
        root.hideModal();
        pumpPendingMessages();
        SalvikFileList::deleteInstance();
    }

    // Null when nothing is modal and also when the modal component is of another type, so the
    // tests that expect nothing at all ask the layout store itself.
    SalvikFileDialog* dialog() const { return dynamic_cast<SalvikFileDialog*> (root.layoutStore.getModalComponent()); }

    /** The backdrop's fade has set its bounds for the last time. */
    static bool settled()
    {
        return pumpMessagesUntil ([]
                                  { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
    }

    /** The slot as a saved state names it: a file that is gone, with the digest its content had. */
    void readStateNaming (const juce::File& file, const juce::String& md5)
    {
        // The list entry changes within this call, but the dialog and its rows follow only after
        // the caller pumps messages.
        juce::XmlElement audioloop ("audioloop");
        auto* client = audioloop.createNewChildElement ("audiodataclient");
        client->setAttribute ("path", file.getFullPathName());
        client->setAttribute ("md5", md5);
        slot.readFromXml (audioloop);
        slot.getResource (true);
    }

    TempMakerFolders makerFolders;
    FileFolder files;
    AudioPart slot;
    ViewRoot root;
    // Declared last and so destroyed first, while the slot it points at and the root it sits in
    // still exist.
    AudioPartGUI view { &slot };
};
} // namespace

TEST_F (SamplePartViewTest, ADropLoadsItsAudioFileAsLoadSampleAndClearThenUndoReloads)
{
    const auto wav = files.writeWav ("drop.wav", 4410);
    const auto text = files.folder.getChildFile ("notes.txt");
    text.replaceWithText ("not audio");

    EXPECT_FALSE (view.isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_TRUE (view.isInterestedInFileDrag ({ text.getFullPathName(), wav.getFullPathName() }));

    // The text file stands first in the drop, so taking the first file blindly would fail here.
    view.filesDropped ({ text.getFullPathName(), wav.getFullPathName() }, 10, 10);
    EXPECT_EQ (slot.getFile(), wav);
    ASSERT_NE (slot.getPart(), nullptr);
    EXPECT_EQ (root.history.getUndoDescription(), "load sample");
    pumpPendingMessages();
    EXPECT_NE (view.getWaveView().getOverview(), nullptr) << "the wave follows the slot";

    ScriptedDialogService dialogs;
    // The answer has to be queued before the click, because the click itself opens the menu and
    // consumes it.
    dialogs.menuAnswers = { AudioPartGUI::clearItem };
    Mouse (root).click ({ 50, 50 }, Mouse::right);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, juce::StringArray ({ "load sample", "clear" }));
    EXPECT_EQ (slot.getPart(), nullptr);
    EXPECT_EQ (root.history.getUndoDescription(), "clear sample");
    pumpPendingMessages();
    EXPECT_EQ (view.getWaveView().getOverview(), nullptr);

    // Takes back only the clear; the load is an earlier step and stays done, so the file is the
    // dropped one again.
    root.history.undo();
    EXPECT_EQ (slot.getFile(), wav);
    EXPECT_NE (slot.getPart(), nullptr) << "undo reloads the sample";
}

TEST_F (SamplePartViewTest, FilesDraggedInFromOutsideShowTheDropZoneWhileTheyHoverOnlyWhenOneIsAudio)
{
    const auto wav = files.writeWav ("hover.wav", 4410);
    const auto text = files.folder.getChildFile ("notes.txt");
    text.replaceWithText ("not audio");
    // Paints the whole view afresh on each call and reads the middle of its 400 by 200 pixels.
    const auto centre = [this]
    { return vrakt::test::paintInto (view).getPixelAt (200, 100); };
    // Taken before any drag, as the colour that every later look is compared with.
    const auto empty = centre();

    const struct
    {
        const char* what;
        juce::StringArray files;
        bool shown;
    } drags[] = {
        { "an audio file", { wav.getFullPathName() }, true },
        { "text only", { text.getFullPathName() }, false },
    };

    for (const auto& drag : drags)
    {
        view.fileDragEnter (drag.files, 200, 100);
        view.fileDragMove (drag.files, 210, 100);
        EXPECT_EQ (centre() != empty, drag.shown) << drag.what;
        view.fileDragExit (drag.files);
        EXPECT_EQ (centre(), empty) << drag.what << ": gone when the drag leaves";
    }

    view.fileDragEnter ({ wav.getFullPathName() }, 200, 100);
    // No exit call follows here, so the drop itself has to end the drag state.
    view.filesDropped ({ wav.getFullPathName() }, 200, 100);
    EXPECT_EQ (slot.getFile(), wav);
    EXPECT_FALSE (view.isDragActive()) << "and when it drops";
}

TEST_F (SamplePartViewTest, ALeftClickOrAChosenFileThatIsNotThereChangesNothing)
{
    const auto wav = files.writeWav ("kept.wav", 4410);
    // Loads straight into the slot, which records no undo step; the check of canUndo at the end
    // relies on that.
    ASSERT_TRUE (slot.setFile (wav, true, true));

    ScriptedDialogService dialogs;
    dialogs.menuAnswers = { AudioPartGUI::loadItem };
    dialogs.fileAnswers = { { files.folder.getChildFile ("gone.wav") } };
    Mouse (root).click ({ 50, 50 }, Mouse::left);
    // The left click must also leave the scripted answers unused, since the right click below
    // needs them.
    EXPECT_TRUE (dialogs.questions.empty()) << "the menu is the right button's";

    Mouse (root).click ({ 50, 50 }, Mouse::right);
    // The first question is the menu and the second the file chooser, whose answer names a file
    // that was never written.
    ASSERT_EQ (dialogs.questions.size(), 2u);
    EXPECT_EQ (dialogs.questions[1].kind, "files");
    EXPECT_EQ (slot.getFile(), wav);
    EXPECT_NE (slot.getPart(), nullptr);
    EXPECT_FALSE (root.history.canUndo());
}

//==============================================================================
TEST_F (SamplePartViewTest, AMissingSampleBringsUpTheDialogWhoseSearchProposesOnlyTheOneMatchOfItsDigest)
{
    // Written only to obtain its digest, then deleted, so that the state names a file that once
    // existed.
    const auto original = files.writeWav ("stored/loop.wav", 4410);
    const auto md5 = AudioDataClient::computeMD5 (original);
    original.deleteFile();

    // The same length and amplitudes give the same content, hence the same digest. The file in b
    // differs by its amplitudes, and the one in c/sub matches again but lies one folder deeper.
    const auto match = files.writeWav ("a/loop.wav", 4410);
    ASSERT_EQ (AudioDataClient::computeMD5 (match), md5);
    files.writeWav ("b/loop.wav", 4410, { 0.1f, 0.1f });
    files.writeWav ("c/sub/loop.wav", 4410);

    readStateNaming (original, md5);
    EXPECT_EQ (slot.getPart(), nullptr);
    pumpPendingMessages();

    auto* shown = dialog();
    ASSERT_NE (shown, nullptr) << "the slot's view shows the dialog in its provider";
    EXPECT_EQ (root.getModalOwner(), SalvikFileList::getInstance());

    // Asked again while it shows, nothing changes.
    SalvikFileDialog::showDialog (&root);
    EXPECT_EQ (dialog(), shown);

    ASSERT_TRUE (settled());
    // The root is 1000 wide and high, and 1000 - 2 * 200 leaves 600 each way. The bounds are read
    // only after the animation has ended.
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (200, 200, 600, 600)) << "insets of 200";
    ASSERT_EQ (shown->getListBox().getModel()->getNumRows(), 1);
    auto* row = dynamic_cast<SalvikFileComponent*> (shown->getListBox().getComponentForRowNumber (0));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getCurrentFile(), original);
    EXPECT_EQ (shown->getOkButton().getBounds(), juce::Rectangle<int> (300, 600 - 24, 150, 24));
    EXPECT_EQ (shown->getCancelButton().getBounds(), juce::Rectangle<int> (450, 600 - 24, 150, 24));
    EXPECT_EQ (shown->getListBox().getHeight(), 360);
    saveCapture (paintInto (*shown), "relocation-dialog");

    // Not used after ok is clicked, as that empties the list.
    auto* entry = (*SalvikFileList::getInstance())[0];

    struct Case
    {
        juce::StringArray folders;
        bool subfolders;
        juce::File proposed;
    };

    const auto folder = [&] (const char* name)
    { return files.folder.getChildFile (name).getFullPathName(); };

    // In turn: b has the wrong digest; a and c/sub both match, so neither is chosen; c alone does
    // not reach its subfolder; with subfolders it gives one match; b with a proposes nothing
    // although a's file matches; a alone gives its file. That case stays last because the checks
    // after the loop build on its proposal and its folder.
    for (const auto& c : { Case { { folder ("b") }, false, original },
                           Case { { folder ("a"), folder ("c") }, true, original },
                           Case { { folder ("c") }, false, original },
                           Case { { folder ("c") }, true, files.folder.getChildFile ("c/sub/loop.wav") },
                           Case { { folder ("b"), folder ("a") }, false, original },
                           Case { { folder ("a") }, false, match } })
    {
        // Puts the missing file back, as a proposal from the case before would otherwise remain:
        // the fifth case expects the original right after the fourth has proposed c/sub/loop.wav.
        entry->setFile (original);
        juce::FileSearchPath path;
        for (auto& f : c.folders)
            path.add (juce::File (f));
        shown->getSearchPathEditor().setPath (path);
        shown->getSubfoldersButton().setToggleState (c.subfolders, juce::dontSendNotification);
        shown->buttonClicked (&shown->getSearchButton());
        EXPECT_EQ (entry->getFile(), c.proposed) << c.folders.joinIntoString (", ") << (c.subfolders ? " with subfolders" : "");
    }

    EXPECT_EQ (SalvikFileList::getInstance()->getSearchFolders(), juce::StringArray ({ folder ("a") })) << "the folders edited go to the list";
    pumpPendingMessages();
    EXPECT_EQ (row->getCurrentFile(), match) << "the row shows the proposal";

    shown->buttonClicked (&shown->getOkButton());
    // The searches changed the entry alone; the slot takes the file only now.
    EXPECT_EQ (slot.getFile(), match);
    EXPECT_NE (slot.getPart(), nullptr) << "ok loads it into the slot";
    EXPECT_EQ (SalvikFileList::getInstance()->size(), 0);
    EXPECT_EQ (root.layoutStore.getModalComponent(), nullptr);
    pumpPendingMessages();
    EXPECT_EQ (dialog(), nullptr) << "nothing is missing any more";
}

TEST_F (SamplePartViewTest, CancelTellsNoOwnerAndAnEntryLeavingWhileTheDialogShowsBreaksNothing)
{
    const auto gone = files.folder.getChildFile ("gone/first.wav");
    readStateNaming (gone, {});
    pumpPendingMessages();
    auto* shown = dialog();
    ASSERT_NE (shown, nullptr);
    ASSERT_TRUE (settled());
    auto* row = dynamic_cast<SalvikFileComponent*> (shown->getListBox().getComponentForRowNumber (0));
    ASSERT_NE (row, nullptr);

    // The owner's newer missing file takes the place of the first entry, which goes at once.
    const auto newer = files.folder.getChildFile ("gone/second.wav");
    readStateNaming (newer, {});
    // The list box has not been refreshed yet, so the old row is still there, and it must read
    // null rather than hold on to the removed entry.
    EXPECT_EQ (row->getEntry(), nullptr);
    // Choosing a file in a row without an entry must do no harm. The synchronous notification
    // makes its listeners run inside this call, before the list box is refreshed.
    row->setCurrentFile (files.writeWav ("picked.wav", 441), false, juce::sendNotificationSync);
    saveCapture (paintInto (*shown), "relocation-dialog-entry-gone");

    pumpPendingMessages();
    // Still one row: the slot's second missing file replaced its first instead of joining it.
    ASSERT_EQ (shown->getListBox().getModel()->getNumRows(), 1);
    // Fetched again, since the refresh may have given the row another component.
    auto* fresh = dynamic_cast<SalvikFileComponent*> (shown->getListBox().getComponentForRowNumber (0));
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->getCurrentFile(), newer) << "the list box follows the list";
    const auto dark = paintInto (*fresh).getPixelAt (fresh->getWidth() / 2, 2);
    EXPECT_TRUE (coloursNear (dark, look.darkColour, 12)) << "dark while its file is missing";

    shown->buttonClicked (&shown->getCancelButton());
    EXPECT_EQ (SalvikFileList::getInstance()->size(), 0);
    // The slot goes on naming the missing file and has no part, just as before the dialog came up.
    EXPECT_EQ (slot.getFile(), newer) << "no owner is told";
    EXPECT_EQ (slot.getPart(), nullptr);
    EXPECT_EQ (root.layoutStore.getModalComponent(), nullptr);
    pumpPendingMessages();
    EXPECT_EQ (dialog(), nullptr);
}

TEST_F (SamplePartViewTest, WithoutAProviderOrMissingFilesNoDialogShows)
{
    // Creates the list with no entries, so the call below has a provider but nothing to show.
    SalvikFileList::getInstance();
    SalvikFileDialog::showDialog (&root);
    EXPECT_EQ (root.layoutStore.getModalComponent(), nullptr);

    // With an entry in the list, the null provider is the only thing left that can keep the dialog
    // away.
    SalvikFileList::getInstance()->add (new SalvikFile (nullptr, files.folder.getChildFile ("x.wav")));
    SalvikFileDialog::showDialog (nullptr);
    EXPECT_EQ (root.layoutStore.getModalComponent(), nullptr);
}

TEST_F (SamplePartViewTest, ThePartOfTheWaveRightOfTheLoadingProgressIsVeiled)
{
    const auto file = files.writeWav ("loading.wav", 4410);
    // Constructed but not read, which keeps its progress below 1 and the veil in place.
    AudioDataPart unread (file);
    ASSERT_LT (unread.getProgress(), 1.0);
    AudioDataOverviewImage overview (&unread, nullptr);

    AudioLoopGUI wave;
    wave.setSize (200, 100);
    wave.setOverview (&overview);
    EXPECT_TRUE (wave.isTimerRunning()) << "it looks again every 30 ms until the part is read";

    // Column 150 of 200 lies right of the progress as long as less than three quarters has been
    // read.
    const auto veiled = paintInto (wave).getPixelAt (150, 3);
    // Mixing in black at 0.3 keeps 70 percent of each channel, so a value of 100 becomes 70; the
    // last argument allows a difference of 3.
    EXPECT_TRUE (coloursNear (veiled, look.darkColour.interpolatedWith (juce::Colours::black, 0.3f), 3)) << "black at 0.3 over the wave";

    // Taking the overview away also has to end the polling, as there is no progress left to watch.
    wave.setOverview (nullptr);
    EXPECT_FALSE (wave.isTimerRunning());
    overview.stopWorker();
}
