/*
 * Shows the search results and follows them: one callback refreshes rows, selection and scroll
 * position on each change message. The list is registered as listener and viewer for its lifetime,
 * and holds the results weakly because they may go first. Dropped files are passed to the model,
 * while dropped components change nothing in it.
 */
#include "modules/tagging/gui/FileList.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DragDescriptions.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "modules/tagging/Ostrima.h"

namespace
{
constexpr const char* tagDescription = "tag";
}

FileList::FileList (Results& r)
    : juce::ListBox ("filelist", &r)
    , HalvornDragAndDropTarget (this)
    , results (&r)
{
    setOpaque (false);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setMultipleSelectionEnabled (true);
    setRowHeight (DrommelLook::getInstance()->iconSize);
    r.addChangeListener (this);
    r.addViewer();
    // Called by hand so that results already present show at once, without waiting for a change
    // message.
    changeListenerCallback (&r);
}

FileList::~FileList()
{
    if (auto* r = results.get())
    {
        r->removeViewer();
        r->removeChangeListener (this);
    }
}

void FileList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* r = results.get();

    if (r == nullptr)
        return;

    // The row count comes first: ListBox discards selected rows beyond the count it knows, so
    // selecting row 7 would fail while a list grown to 10 still counted 5.
    updateContent();
    // No notification, or the mirrored selection would be reported back to the results as a new
    // one.
    setSelectedRows (r->getSelectedRows(), juce::dontSendNotification);

    if (r->getSelectedRows().isEmpty())
        scrollToEnsureRowIsOnscreen (0);

    repaint();
}

void FileList::paint (juce::Graphics& g)
{
    const auto& look = *DrommelLook::getInstance();
    g.fillAll (look.darkColour);

    if (auto* r = results.get(); r != nullptr && r->getNumRows() == 0)
        look.drawTextInBox (g, "no search results", getLocalBounds().toFloat(), juce::Justification (36), 0.0f);
}

void FileList::paintOverChildren (juce::Graphics& g)
{
    paintDropZones (g);
    const auto& look = *DrommelLook::getInstance();
    look.drawBevelledRect (g, look.baseColour, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 10.0f, 5.0f);
}

bool FileList::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();

    if (description == tagDescription || description == DragDescriptions::chainElement)
        return true;

    return AudioDragAndDropTarget::isInterestedInDragSource (details) || description == DragDescriptions::treeItem;
}

void FileList::filesDropped (const juce::StringArray& files, int, int)
{
    if (auto* r = results.get())
        r->getModel().addFiles (files, {});
}

void FileList::itemDropped (const SourceDetails&)
{
    // Cleared before the repaint, so that it no longer finds a drag in progress.
    interested = dragActive = false;
    repaintOwner();
}
