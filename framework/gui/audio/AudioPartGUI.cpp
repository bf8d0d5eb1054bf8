/*
 * Shows a sample slot's wave and lets the user fill or clear the slot by drop or by popup menu.
 * The ways in meet in loadFile, which checks the file and has LoadFileToSound change the slot with
 * the history found for this view. The display is not updated there: it follows the change
 * messages of the slot and of the file list, which refresh the wave and call the dialog for
 * missing files. The slot is held weakly and may be gone before the view.
 */
#include "framework/gui/audio/AudioPartGUI.h"

#include "framework/audiodata/AudioDataOverviewImage.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/LoadFileToSound.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/gui/audio/SalvikFileDialog.h"
#include "framework/gui/layout/LayoutSlotProvider.h"
#include "framework/gui/look/SVGIcon.h"
#include "framework/model/DialogService.h"
#include "framework/model/DragDescriptions.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"

namespace
{
// Null at either step, no slot or no part in it, gives a null overview, which the wave view shows
// as text.
AudioDataOverviewImage* overviewOf (AudioPart* slot)
{
    auto* part = slot != nullptr ? slot->getPart() : nullptr;
    return part != nullptr ? part->getOverviewImage() : nullptr;
}

std::unique_ptr<juce::Drawable> menuIcon (const char* id)
{
    return std::unique_ptr<juce::Drawable> (SVGIcon::getInstance()->createIcon (id, false));
}
} // namespace

AudioPartGUI::AudioPartGUI (AudioPart* sampleSlot)
    : HalvornDragAndDropTarget (this)
    , waveView (overviewOf (sampleSlot))
    , slot (sampleSlot)
{
    addAndMakeVisible (waveView);
    setInterceptsMouseClicks (true, true);
    // Right clicks land on the wave, which fills the whole view; listening to it brings them to
    // mouseUp here.
    waveView.addMouseListener (this, false);

    if (sampleSlot != nullptr)
        sampleSlot->addChangeListener (this);

    SalvikFileList::getInstance()->addChangeListener (this);
    showOverviewOfSlot();
}

AudioPartGUI::~AudioPartGUI()
{
    waveView.removeMouseListener (this);

    if (auto* s = slot.get())
        s->removeChangeListener (this);

    // The list may already have been deleted at shutdown, and the plain getInstance would make it
    // again just to remove a listener.
    if (auto* list = SalvikFileList::getInstanceWithoutCreating())
        list->removeChangeListener (this);
}

// Serves both the slot and the file list without telling them apart, so either one's message leads
// to both steps.
void AudioPartGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    SalvikFileDialog::showDialog (LayoutSlotProvider::findFor (this));
    showOverviewOfSlot();
}

void AudioPartGUI::showOverviewOfSlot()
{
    auto* s = slot.get();
    waveView.setOverview (overviewOf (s));
    // A file counts as missing only while the slot names one but holds no part. In the other cases
    // the empty file clears the notice.
    waveView.setMissingFile (s != nullptr && s->getPart() == nullptr ? s->getFile() : juce::File());
}

void AudioPartGUI::parentHierarchyChanged()
{
    // A file found missing before this view existed (a state read with no editor open) is asked
    // for once the view sits in an editor; asked on the next message, when the editor is complete.
    juce::Component::SafePointer<AudioPartGUI> self (this);
    juce::MessageManager::callAsync ([self]
                                     {
                                         // The view may be deleted before the message arrives; the
                                         // safe pointer is null then and nothing is asked.
                                         if (self != nullptr)
                                             SalvikFileDialog::showDialog (LayoutSlotProvider::findFor (self.getComponent()));
                                     });
}

bool AudioPartGUI::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One audio file among the dragged files is enough; dropped sorts out the others.
    return ! AudioFormatManagerEx::getInstance()->filterAudioFiles (files).isEmpty();
}

// Drags from the file browser carry their own description and are judged by the audio target;
// other drags go to the general one. itemDropped splits on the same test, so the two must stay in
// step.
bool AudioPartGUI::isInterestedInDragSource (const SourceDetails& details)
{
    if (details.description.toString() == DragDescriptions::browserFiles)
        return AudioDragAndDropTarget::isInterestedInDragSource (details);

    return HalvornDragAndDropTarget::isInterestedInDragSource (details);
}

void AudioPartGUI::itemDropped (const SourceDetails& details)
{
    if (details.description.toString() != DragDescriptions::browserFiles)
    {
        HalvornDragAndDropTarget::itemDropped (details);
        return;
    }

    auto* drag = HalvornTreeItemDragAndDropComponent::getInstance();
    // The history must be set before dropped is called, as the drag object is handed on from
    // there.
    drag->setSourceHistory (HistorySource::findHistory (this));
    dropped (details.localPosition.x, details.localPosition.y, drag);
    // This branch does not go through the base's itemDropped, so the drag state is reset here and
    // the repaint shows it.
    interested = dragActive = false;
    repaint();
}

bool AudioPartGUI::acceptsDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    return drag != nullptr && ! AudioFormatManagerEx::getInstance()->filterAudioFiles (drag->getAllDragDescriptions()).isEmpty();
}

void AudioPartGUI::dropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag)
{
    if (drag != nullptr)
    {
        // A browser row travels as a copy of its item, whose content is the file's path.
        const auto audioFiles = AudioFormatManagerEx::getInstance()->filterAudioFiles (drag->getAllDragDescriptions());

        if (! audioFiles.isEmpty())
            loadFile (juce::File (audioFiles[0]), "load sample");
    }

    // Called in every case, even with a null drag or when no audio file was found.
    AudioDragAndDropTarget::dropped (x, y, drag);
}

bool AudioPartGUI::loadFile (const juce::File& file, const juce::String& transactionName)
{
    auto* s = slot.get();

    // The non-existent file is how "clear" releases the part; any other missing file changes nothing.
    if (s == nullptr || (file != juce::File() && ! file.existsAsFile()))
        return false;

    // Returns the loader's result, so false can also mean that a file which exists was not loaded.
    return LoadFileToSound::loadUndoably (*s, file, HistorySource::findHistory (this), transactionName);
}

void AudioPartGUI::mouseUp (const juce::MouseEvent& e)
{
    // On macOS JUCE also takes Ctrl with the left button for a popup click; the last test leaves
    // such clicks out, as the second does with drags.
    if (! e.mods.isPopupMenu() || e.mouseWasDraggedSinceMouseDown() || e.mods.isLeftButtonDown())
        return;

    juce::PopupMenu menu;
    menu.addItem (loadItem, "load sample", true, false, menuIcon ("load"));
    menu.addItem (clearItem, "clear", true, false, menuIcon ("clear"));

    switch (DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withMousePosition()))
    {
        case loadItem:
        {
            const auto chosen = AudioFormatManagerEx::getInstance()->chooseAudioFile();

            // A cancelled choice must stop here: loadFile takes the empty file as the order to
            // clear the slot.
            if (chosen.existsAsFile())
                loadFile (chosen, "load sample");

            break;
        }

        case clearItem:
            loadFile (juce::File(), "clear sample");
            break;

        // Any other result, as when the menu is dismissed, leaves the slot as it is.
        default:
            break;
    }
}

void AudioPartGUI::resized()
{
    waveView.setBounds (getLocalBounds());
}
