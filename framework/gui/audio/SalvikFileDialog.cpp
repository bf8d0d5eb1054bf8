/*
 * Lists the files that could not be found, lets the user search folders or pick replacements, and
 * hands the result over on "ok". showDialog builds the dialog over a filled list and gives it to
 * the layout's modal slot; changes of the list then refresh heading and rows. The search folders
 * go into the editor at the start and are written back before a search and on closing. The list is
 * held weakly, so the dialog can outlive it.
 */
#include "framework/gui/audio/SalvikFileDialog.h"

#include "framework/gui/audio/SalvikFileComponent.h"
#include "framework/gui/layout/LayoutSlotProvider.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/Translate.h"

SalvikFileListBoxModel::SalvikFileListBoxModel (SalvikFileList* l)
    : list (l)
{
}

int SalvikFileListBoxModel::getNumRows()
{
    auto* l = list.get();
    return l != nullptr ? l->size() : 0;
}

juce::Component* SalvikFileListBoxModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    auto* l = list.get();
    // The list may have shrunk before the box asks again, so a row past its end yields no
    // component.
    auto* entry = l != nullptr && row >= 0 && row < l->size() ? (*l)[row] : nullptr;

    // The list box refreshes its rows on clicks and scrolls too: a row that still shows its entry
    // stays, so that a click inside it never deletes it.
    if (auto* shown = dynamic_cast<SalvikFileComponent*> (existing); shown != nullptr && entry != nullptr && shown->getEntry() == entry)
        return shown;

    // The list box gives up ownership of the old component with this call, so one that is not
    // returned has to be deleted here.
    delete existing;
    return entry != nullptr ? new SalvikFileComponent (entry) : nullptr;
}

//==============================================================================
SalvikFileDialog::SalvikFileDialog (SalvikFileList& l)
    : list (&l)
    , model (&l)
{
    setComponentID ("SalvikFileDialog");

    // Relative paths are skipped, as a juce::File has to be made from an absolute one.
    juce::FileSearchPath path;

    for (auto& folder : l.getSearchFolders())
        if (juce::File::isAbsolutePath (folder))
            path.add (juce::File (folder));

    searchPathEditor.setPath (path);

    auto& look = *DrommelLook::getInstance();

    // Opaque over the editor: nothing of the wave below may show through the rows.
    setOpaque (true);
    listBox.setColour (juce::ListBox::backgroundColourId, look.darkColour);
    auto header = std::make_unique<juce::Label>();
    // The list box takes ownership of the label below; this raw pointer serves updateHeading,
    // which therefore has to run after it is set.
    heading = header.get();
    heading->setColour (juce::Label::textColourId, look.textColour);
    heading->setJustificationType (juce::Justification::centredLeft);
    heading->setSize (getWidth(), look.iconSize);
    listBox.setHeaderComponent (std::move (header));
    updateHeading();

    listBox.setRowHeight (look.iconSize);
    addAndMakeVisible (listBox);
    addAndMakeVisible (searchPathEditor);

    for (auto* b : std::initializer_list<juce::Button*> { &searchButton, &subfoldersButton, &okButton, &cancelButton })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }

    l.addChangeListener (this);
    setSize (400, 600);
}

SalvikFileDialog::~SalvikFileDialog()
{
    // Saves the folders even when the dialog is closed without one of its buttons.
    takeSearchFolders();

    if (auto* l = list.get())
        l->removeChangeListener (this);

    listBox.setModel (nullptr);
}

void SalvikFileDialog::showDialog (LayoutSlotProvider* provider)
{
    // Asking must not create a list: without one there is nothing to relocate.
    auto* l = SalvikFileList::getInstanceWithoutCreating();

    if (provider == nullptr || l == nullptr || l->size() == 0)
        return;

    // Asked again while it shows (every change of a slot or of the list asks), the provider would
    // take the same owner as a request to hide it.
    auto* store = provider->getStore();

    if (store == nullptr || (provider->getModalOwner() == l && store->getModalComponent() != nullptr))
        return;

    provider->showModal (new SalvikFileDialog (*l), l, {}, juce::BorderSize<int> (200));
}

void SalvikFileDialog::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->baseColour);
}

void SalvikFileDialog::updateHeading()
{
    // Two missing files of the same name in different folders are named once.
    juce::StringArray names;

    if (auto* l = list.get())
        for (int i = 0; i < l->size(); ++i)
            names.addIfNotAlreadyThere ((*l)[i]->getMissingFile().getFileName());

    const auto text = Translate::getInstance()->getText ("SalvikFileDialog", "notFound") + ": " + names.joinIntoString (", ");
    heading->setText (text, juce::dontSendNotification);
    heading->setTooltip (text);
}

void SalvikFileDialog::resized()
{
    const auto rowHeight = DrommelLook::getInstance()->iconSize;
    const auto w = getWidth(), h = getHeight();
    // At a height of 600 the list gets 360 pixels, and the editor takes what is left above the
    // buttons.
    const auto listHeight = (int) (h * 0.6);
    const auto rowY = h - rowHeight;

    listBox.setBounds (0, 0, w, listHeight);
    searchPathEditor.setBounds (0, listHeight, w, juce::jmax (0, rowY - listHeight));

    const auto quarter = w / 4;
    searchButton.setBounds (0, rowY, quarter, rowHeight);
    subfoldersButton.setBounds (quarter, rowY, quarter, rowHeight);
    okButton.setBounds (2 * quarter, rowY, quarter, rowHeight);
    // Takes the remainder of the division too: a width of 402 gives three buttons of 100 and this
    // one 102.
    cancelButton.setBounds (3 * quarter, rowY, w - 3 * quarter, rowHeight);
}

void SalvikFileDialog::takeSearchFolders()
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    juce::StringArray folders;
    const auto& path = searchPathEditor.getPath();

    for (int i = 0; i < path.getNumPaths(); ++i)
        folders.add (path[i].getFullPathName());

    l->getSearchFolders() = folders;
}

void SalvikFileDialog::buttonClicked (juce::Button* button)
{
    auto* l = list.get();

    if (button == &searchButton)
    {
        // The search has to see the folders as they were just edited, so they are written back
        // first.
        takeSearchFolders();

        if (l != nullptr)
            l->search (subfoldersButton.getToggleState());

        return;
    }

    if (button == &okButton || button == &cancelButton)
    {
        takeSearchFolders();

        if (l != nullptr)
        {
            // What is still not found stays named by its owner: asked again at once, the dialog would
            // come back on every "ok".
            if (button == &okButton)
                l->handOver();

            // Runs for both buttons and after the hand-over, so "cancel" discards without passing
            // anything on.
            l->discard();
        }

        // Has to come last, since it can delete this object.
        close();
    }
}

void SalvikFileDialog::close()
{
    // Hides the dialog even where no provider is found to remove it.
    setVisible (false);
    auto* provider = LayoutSlotProvider::findFor (this);
    auto* store = provider != nullptr ? provider->getStore() : nullptr;

    // Deletes this dialog: nothing of it is touched afterwards.
    if (store != nullptr && store->getModalComponent() == this)
        provider->hideModal();
}

void SalvikFileDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateHeading();
    // Fetches the rows again through refreshComponentForRow, which replaces those whose entry is a
    // different one now.
    listBox.updateContent();
    listBox.repaint();
}
