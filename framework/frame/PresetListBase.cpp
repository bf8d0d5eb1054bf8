/*
 * Finds the preset files of one type in the user and factory folders, offers them as a menu, and
 * loads, saves and steps through them. A picked or neighbouring file goes through readWholePreset
 * to applyPreset, which lets the listeners prepare, makes the preset current and then has
 * deliverToListeners swap it in under the render lock. That order matters: a refusal while
 * preparing must leave the list as it was. The current preset and last file are shared by nearly
 * every path, and both are replaced through setters that also drop the cached comparison between
 * them and the present state.
 */
#include "framework/frame/PresetListBase.h"

#include "framework/frame/PresetList.h"
#include "framework/frame/Product.h"
#include "framework/model/DialogService.h"
#include "framework/model/GuardedXml.h"
#include "framework/model/IconProvider.h"
#include "framework/model/LockSource.h"
#include "framework/model/MakerFolders.h"
#include "framework/model/Parameter.h"
#include "framework/model/PresetListMaker.h"
#include "framework/model/VraktHistory.h"

namespace
{
/** Paths come from states and presets: only an absolute one names a file. */
juce::File toFile (const juce::String& path)
{
    // "presets/a.xml" is relative and becomes the empty File, so it is never resolved against
    // whatever the working directory happens to be.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// The caller gets the list as a raw pointer and gives it back through destroyPresetList. Source
// and listener are kept as plain pointers, so both must outlive the list or be taken off it first.
PresetListBase* makePresetList (const juce::String& type, const juce::String& presetSubFolder, const juce::String& baseSubFolder, PresetListListener& listener, PresetSource& source)
{
    auto* list = new PresetList<Preset> (type, presetSubFolder, baseSubFolder);
    list->setPresetSource (&source);
    list->addListener (&listener);
    return list;
}

// Counterpart of makePresetList: what was allocated here is deleted here, through the base class's
// virtual destructor.
void destroyPresetList (PresetListBase* list) noexcept
{
    delete list;
}

// Parses no more than the outermost element, which keeps scanning a folder of large presets cheap.
// A file that passes can still be broken further down; readWholePreset settles that before a load.
std::unique_ptr<juce::XmlElement> readRootElement (const juce::File& file)
{
    if (! Preset::isReadableFile (file))
        return nullptr;

    return GuardedXml::parseOuterElement (file);
}
} // namespace

//==============================================================================
PresetListBase::PresetListBase (const juce::String& listType, const juce::String& presetFolder, const juce::String& baseFolder)
    : type (listType)
    , presetSubFolder (presetFolder)
    , baseSubFolder (baseFolder)
{
}

// The name is read once, here, so the product must be named before its list is made. No other
// constructor sets owner, the first place getRenderLock looks for a lock.
PresetListBase::PresetListBase (Product* product)
    : PresetListBase (product->getName(), product->getName() + "/presets", {})
{
    owner = product;
    presetSource = product;
    listeners.add (product);
}

PresetListBase::PresetListBase()
    : PresetListBase (juce::String(), juce::String(), juce::String())
{
}

PresetListBase::~PresetListBase()
{
    // Weak references are cut first, so that a PresetChange still held by a history finds no list
    // rather than one half taken down.
    masterReference.clear();
    currentPreset.reset();
    snapshots.clear();
}

void PresetListBase::installMaker()
{
    PresetListMaker::install (&makePresetList, &destroyPresetList);
}

PresetSource* PresetListBase::getEffectivePresetSource() const
{
    if (presetSource != nullptr)
        return presetSource;

    // Only the first listener is tried; the cast gives null when it is not a source as well.
    return listeners.isEmpty() ? nullptr : dynamic_cast<PresetSource*> (listeners.getFirst());
}

void PresetListBase::loadInitPreset()
{
    const auto init = getInitFile();

    if (init.existsAsFile())
    {
        setLastFile (init);
        setCurrentPreset (createPresetFromFile (init));
    }
}

//==============================================================================
juce::File PresetListBase::getFactoryFolder() const
{
    return getCommonVraktFolder().getChildFile (baseSubFolder).getChildFile (presetSubFolder);
}

juce::File PresetListBase::getUserFolder() const
{
    return getUserVraktFolder().getChildFile (baseSubFolder).getChildFile (presetSubFolder);
}

juce::String PresetListBase::getCurrentPresetName() const
{
    if (currentPreset != nullptr && currentPreset->getName().isNotEmpty())
        return currentPreset->getName();

    return "(select " + type + " preset)";
}

juce::File PresetListBase::getLastFile() const
{
    // A remembered file is answered even when it has been deleted since, so callers that read it
    // must check for it themselves.
    if (lastFile != juce::File())
        return lastFile;

    const auto init = getInitFile();
    return init.existsAsFile() ? init : juce::File();
}

bool PresetListBase::matchesType (const juce::XmlElement& element) const
{
    return element.getStringAttribute ("type") == type || element.getStringAttribute ("typename") == type || element.getTagName() == type;
}

bool PresetListBase::fileMatchesType (const juce::File& file) const
{
    const auto root = readRootElement (file);
    return root != nullptr && matchesType (*root);
}

bool PresetListBase::stateMatchesLastFile()
{
    // The cache holds -1 for unknown, 0 for different and 1 for equal. The comparison below reads
    // a file and builds a whole preset, too much to repeat for each question.
    if (stateMatchesCache >= 0)
        return stateMatchesCache == 1;

    const auto file = getLastFile();
    auto matches = true;

    if (auto* source = getEffectivePresetSource(); source != nullptr && file.existsAsFile())
    {
        // The file is read afresh and compared with a newly made preset. Comparing with
        // currentPreset would miss what has been changed since it was loaded.
        const auto stored = createPresetFromFile (file);
        const auto current = source->createPreset (this, 1);

        // The version and the display name say nothing about the state.
        for (auto* preset : { stored.get(), current.get() })
            if (preset != nullptr)
                for (auto* name : { "version", "presetName" })
                    preset->removeAttribute (name);

        // A side that could not be made counts as a difference, so an unreadable last file shows
        // as changed.
        matches = stored != nullptr && current != nullptr && stored->isEqualTo (*current);
    }

    stateMatchesCache = matches ? 1 : 0;
    return matches;
}

juce::Array<juce::File> PresetListBase::getAllPresetFiles()
{
    juce::PopupMenu menu;
    juce::Array<juce::File> files;
    // The menu is thrown away; building it gives stepping the same order and filter that the user
    // sees. Each call scans both folders and parses the root of every xml file found, so it is too
    // slow for a paint or timer callback.
    buildMenu (menu, files, 1);
    return files;
}

juce::File PresetListBase::getNeighbourOfLastFile (int step)
{
    const auto files = getAllPresetFiles();
    const auto index = files.indexOf (getLastFile());
    // With five files and the last one current, step 1 gives 4 + 1 = 5, which is not below 5, so
    // there is no neighbour and no wrapping round. A last file that is not listed gives index -1
    // and none either.
    return index >= 0 && juce::isPositiveAndBelow (index + step, files.size()) ? files[index + step] : juce::File();
}

bool PresetListBase::hasNext()
{
    return getNeighbourOfLastFile (1) != juce::File();
}

bool PresetListBase::hasPrevious()
{
    return getNeighbourOfLastFile (-1) != juce::File();
}

//==============================================================================
juce::Range<int> PresetListBase::buildMenu (juce::PopupMenu& menu, juce::Array<juce::File>& files, int firstId)
{
    juce::PopupMenu user, factory;
    // The user folder is scanned first although its submenu is added second: ids follow the array,
    // not the place in the menu. With firstId 1, two user files and three factory files, the user
    // items get 1 and 2, the factory items 3 to 5, and id 4 stands for files[3].
    scanFolder (getUserFolder(), user, files, firstId);
    scanFolder (getFactoryFolder(), factory, files, firstId);

    // A submenu is passed by value, so both must be filled before they are added.
    menu.addSubMenu ("factory", factory, true, IconProvider::createIconFor ("logo", false));
    menu.addSubMenu ("user", user, true, IconProvider::createIconFor ("user", false));
    return { firstId, firstId + files.size() + 1 };
}

void PresetListBase::scanFolder (const juce::File& folder, juce::PopupMenu& menu, juce::Array<juce::File>& files, int firstId)
{
    const auto whatToFind = juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", whatToFind))
    {
        const auto file = entry.getFile();

        if (entry.isDirectory())
        {
            // A linked folder can lead back to one being scanned.
            if (file.isSymbolicLink())
                continue;

            juce::PopupMenu subMenu;
            // Nested folders share the one files array, so ids run on through all levels while
            // each level gets a menu of its own.
            scanFolder (file, subMenu, files, firstId);

            // A folder in which no preset matched has added no items and is left out rather than
            // shown empty.
            if (subMenu.containsAnyActiveItems())
                menu.addSubMenu (file.getFileName(), subMenu);

            continue;
        }

        if (! file.hasFileExtension ("xml"))
            continue;

        const auto root = readRootElement (file);

        if (root == nullptr || ! matchesType (*root))
            continue;

        juce::PopupMenu::Item item (root->getStringAttribute ("presetName", root->getStringAttribute ("name")));
        // The id must be taken before the file is added below: with firstId 1 and three files
        // listed so far, this item gets id 4 and its file lands at index 3.
        item.itemID = firstId + files.size();

        // A factory preset may carry no name: its file name is what the user knows it by.
        if (item.text.isEmpty())
            item.text = file.getFileNameWithoutExtension();

        // Only the item of the last file gets a mark: "checked" while the state still equals the
        // file, "semiChecked" once it differs. At most this one item per scan asks for the
        // comparison.
        if (currentPreset != nullptr && file == getLastFile())
            item.image = IconProvider::createIconFor (stateMatchesLastFile() ? "checked" : "semiChecked", false);

        menu.addItem (std::move (item));
        files.add (file);
    }
}

std::unique_ptr<Preset> PresetListBase::showMenu (VraktHistory* history, juce::Component* near)
{
    juce::PopupMenu menu;
    juce::Array<juce::File> files;
    buildMenu (menu, files, 1);

    auto options = juce::PopupMenu::Options();

    // Under the box it was opened from, as wide as it, in that box's look.
    if (near != nullptr)
        options = options.withTargetComponent (near).withMinimumWidth (near->getWidth()).withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);

    // The ids were given out from 1, so id 1 is index 0. An answer of 0 becomes -1 and fails the
    // range check below.
    const auto index = DialogService::getCurrent().showMenu (menu, options) - 1;

    if (! juce::isPositiveAndBelow (index, files.size()))
        return nullptr;

    // A listed file is one whose root looked right: it must still read whole.
    auto preset = readWholePreset (files.getReference (index));
    sendChangeMessage();

    if (preset == nullptr)
        return nullptr;

    // Without a history nothing is applied here: the caller owns the preset, and the current
    // preset and last file stay as they are.
    if (history == nullptr)
        return preset;

    // The apply takes the render lock itself, and only for the swap: the sample loads before it.
    history->startTransaction ("change preset");
    applyPreset (std::move (preset), history, 1);
    return nullptr;
}

void PresetListBase::loadNext (VraktHistory* history)
{
    if (const auto file = getNeighbourOfLastFile (1); file != juce::File())
        applyPresetFile (file, history, 1);
}

void PresetListBase::loadPrevious (VraktHistory* history)
{
    if (const auto file = getNeighbourOfLastFile (-1); file != juce::File())
        applyPresetFile (file, history, 1);
}

Preset* PresetListBase::savePresetAs()
{
    auto* source = getEffectivePresetSource();

    if (source == nullptr)
        return nullptr;

    // Created before the dialog opens, because the dialog starts in this folder when the current
    // preset has no file of its own.
    getUserFolder().createDirectory();

    DialogService::FileRequest request;
    request.kind = DialogService::FileRequest::Kind::saveFile;
    request.title = "save preset";
    request.patterns = "*.xml";
    request.warnAboutOverwriting = true;

    // The preset's stored path may be relative or its file gone; the dialog then falls back to the
    // user folder.
    const auto currentFile = currentPreset != nullptr ? toFile (currentPreset->getFile()) : juce::File();
    request.initialFile = currentFile.existsAsFile() ? currentFile : getUserFolder();

    const auto chosen = DialogService::getCurrent().chooseFile (request);

    if (chosen == juce::File())
        return nullptr;

    // Made only after a file was chosen, so it holds the state as it is now and a cancelled dialog
    // costs nothing.
    auto preset = source->createPreset (this, 1);

    if (preset == nullptr)
        return nullptr;

    // "lead" is written to "lead.xml" and gets the presetName "lead". The extension matters, since
    // the folder scan skips files without it.
    const auto file = chosen.withFileExtension ("xml");
    preset->setFile (file.getFullPathName());
    preset->setAttribute ("presetName", file.getFileNameWithoutExtension());

    if (! preset->writeToFile (file, true))
        return nullptr;

    // Reached only once the file is written, so a failed save leaves the list untouched. The
    // pointer returned still belongs to the list and is good only until another preset becomes
    // current.
    setCurrentPreset (std::move (preset));
    setLastFile (file);
    sendChangeMessage();
    return currentPreset.get();
}

//==============================================================================
void PresetListBase::takeSnapshot()
{
    // Only the list's own source is asked here; the first listener does not stand in for it as it
    // does in savePresetAs.
    if (presetSource == nullptr)
        return;

    if (auto snapshot = presetSource->createPreset (this, 1))
    {
        snapshot->setAttribute ("time", juce::Time::getCurrentTime().toString (false, true, true, false));
        // The array owns the snapshot from here on and deletes it on removal.
        snapshots.add (snapshot.release());
        sendChangeMessage();
    }
}

void PresetListBase::loadSnapshot (int index, VraktHistory* history)
{
    // An index out of range gives null and does nothing. A snapshot goes through the same two
    // phases as a preset but does not become the current one, and the last file stays.
    if (auto* snapshot = snapshots[index])
        if (prepareListeners (*snapshot, 1))
            deliverToListeners (*snapshot, history, 1);
}

void PresetListBase::removeSnapshot (int index)
{
    if (juce::isPositiveAndBelow (index, snapshots.size()))
    {
        snapshots.remove (index);
        sendChangeMessage();
    }
}

void PresetListBase::clearSnapshots()
{
    snapshots.clear();
    sendChangeMessage();
}

//==============================================================================
bool PresetListBase::applyPreset (std::unique_ptr<Preset> preset, VraktHistory* history, int flags)
{
    // Factory methods answer null for what they cannot read, and readAttributes passes their
    // result on unchecked, so null is an ordinary refusal here.
    if (preset == nullptr)
        return false;

    const Parameter::ScopedReadReport report (preset->getFile().isNotEmpty() ? preset->getFile() : juce::String ("preset"));

    // A preset whose sample does not load leaves the current one, its sample and the history alone.
    if (! prepareListeners (*preset, flags))
        return false;

    // Taken now because the preset is moved away below; it is put to use only after the change has
    // gone through.
    const auto file = toFile (preset->getFile());

    if (history != nullptr)
    {
        // The change takes the preset and makes a duplicate current. From here on preset is empty,
        // and currentPreset is the one to deliver.
        if (! history->perform (new PresetChange (*this, std::move (preset))))
        {
            // The listeners have already prepared, so leaving early must make them let go, or they
            // would hold that data until the next load.
            releasePrepared();
            return false;
        }
    }
    else
    {
        setCurrentPreset (std::move (preset));
    }

    setLastFile (file);

    if (currentPreset != nullptr)
        deliverToListeners (*currentPreset, history, flags);
    else
        releasePrepared();

    sendChangeMessage();
    return true;
}

std::unique_ptr<Preset> PresetListBase::readWholePreset (const juce::File& file)
{
    const auto refuse = [&file] (const juce::String& why)
    {
        juce::Logger::writeToLog ("open preset: " + file.getFullPathName() + ": " + why);
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "open preset", "\"" + file.getFileName() + "\" " + why, nullptr);
        return std::unique_ptr<Preset>();
    };

    // The cheap look at the root comes first, so a file of another kind is told apart from a
    // damaged preset of the right kind.
    if (! fileMatchesType (file))
        return refuse ("is not a " + type + " preset.");

    // The root alone may look right in a file that is cut short or nested beyond what is read.
    auto preset = createPresetFromFile (file);

    if (preset == nullptr || ! matchesType (*preset))
        return refuse ("could not be read as a " + type + " preset.");

    return preset;
}

bool PresetListBase::applyPresetFile (const juce::File& file, VraktHistory* history, int flags)
{
    auto preset = readWholePreset (file);
    return preset != nullptr && applyPreset (std::move (preset), history, flags);
}

juce::CriticalSection& PresetListBase::getRenderLock (VraktHistory* history) const
{
    // The product is held weakly: once it is gone, the choice moves on to the history's lock.
    if (auto* product = owner.get())
        return product->getFrameLock();

    if (history != nullptr)
        return history->getLock();

    return LockSource::getFallbackLock();
}

bool PresetListBase::prepareListeners (const juce::XmlElement& element, int flags)
{
    // Counting down, together with an array that answers null past its end, keeps the loop sound
    // when a listener removes itself during the call.
    for (int i = listeners.size(); --i >= 0;)
    {
        if (auto* listener = listeners[i]; listener != nullptr && listener->acceptsPresets())
        {
            if (! listener->preparePreset (this, element, flags))
            {
                // This reaches every accepting listener, also those not asked yet, so
                // releasePreparedPreset must cope with having nothing prepared.
                releasePrepared();
                return false;
            }
        }
    }

    return true;
}

void PresetListBase::deliverToListeners (const juce::XmlElement& element, VraktHistory* history, int flags)
{
    {
        // The audio block must never render a half-applied preset; what takes long was prepared.
        const juce::ScopedLock sl (getRenderLock (history));

        for (int i = listeners.size(); --i >= 0;)
            if (auto* listener = listeners[i]; listener != nullptr && listener->acceptsPresets())
                listener->presetLoaded (this, element, history, flags);
    }

    // Stands outside the lock's scope on purpose: freeing what was replaced can take a while, and
    // the audio block would have to wait for it.
    releasePrepared();
}

void PresetListBase::releasePrepared()
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i]; listener != nullptr && listener->acceptsPresets())
            listener->releasePreparedPreset();
}

void PresetListBase::setCurrentPreset (std::unique_ptr<Preset> preset)
{
    currentPreset = std::move (preset);
    stateMatchesCache = -1;
}

void PresetListBase::setLastFile (const juce::File& file)
{
    lastFile = file;
    stateMatchesCache = -1;
}

//==============================================================================
void PresetListBase::writeAttributes (juce::XmlElement& element, int) const
{
    // readAttributes finds the list's element again by this value.
    element.setAttribute ("type", type);
    element.setAttribute ("lastfile", getLastFile().getFullPathName());

    std::unique_ptr<juce::XmlElement> state;

    // The source only reads the list it is handed.
    if (presetSource != nullptr)
    {
        // A fresh preset from the source is preferred, as currentPreset may lack later edits. When
        // the source makes none, no "preset" child is written.
        if (auto preset = presetSource->createPreset (const_cast<PresetListBase*> (this), 1))
        {
            preset->setAttribute ("presetName", getCurrentPresetName());
            state = std::make_unique<juce::XmlElement> (*preset);
        }
    }
    else if (currentPreset != nullptr)
    {
        state = std::make_unique<juce::XmlElement> (*currentPreset);
    }

    if (state != nullptr)
    {
        // Readers take the current state by this tag, whatever root its file had.
        state->setTagName ("preset");
        element.addChildElement (state.release());
    }

    auto* stored = element.createNewChildElement ("snapshots");

    for (auto* snapshot : snapshots)
        stored->addChildElement (new juce::XmlElement (*snapshot));
}

void PresetListBase::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    const juce::XmlElement* match = nullptr;

    // Several lists may have stored siblings under the same tag, so the search goes on until one
    // carries this list's type.
    for (auto* candidate = &element; candidate != nullptr; candidate = candidate->getNextElementWithTagName (getTagName()))
    {
        if (candidate->getStringAttribute ("type") == type)
        {
            match = candidate;
            break;
        }
    }

    if (match != nullptr)
    {
        const auto* state = match->getChildByName ("preset");

        // A state whose preset could not be applied keeps the last file that goes with what plays.
        if (state == nullptr || applyPreset (createPresetFromXml (*state), history, flags))
        {
            // The path comes from a host project: only a readable preset file is taken.
            const auto stored = toFile (match->getStringAttribute ("lastfile"));
            // Overrides the file that applyPreset took from the preset itself. A path that cannot
            // be used clears it, and getLastFile then falls back to "init.xml" if that exists.
            setLastFile (Preset::isReadableFile (stored) ? stored : juce::File());
        }
    }
    else
    {
        // With no element of this type the element itself is taken as a bare preset.
        applyPreset (createPresetFromXml (element), history, flags);
    }

    if (auto* stored = element.getChildByName ("snapshots"))
    {
        // Emptied only when the element brings snapshots of its own, so loading a bare preset
        // keeps those in memory.
        snapshots.clear();

        for (auto* snapshot : stored->getChildIterator())
            snapshots.add (createPresetFromXml (*snapshot).release());
    }

    sendChangeMessage();
}

void PresetListBase::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Whoever sent the message may have changed the state, so the next question must compare
    // again.
    stateMatchesCache = -1;
    sendChangeMessage();
}

std::unique_ptr<TaggedItemBase> PresetListBase::createTaggedItem()
{
    if (auto* saved = savePresetAs())
        return std::make_unique<SimpleTaggedItem> (saved->getFile(), type, saved->getName());

    return nullptr;
}

bool PresetListBase::acceptsTaggedItem (TaggedItemBase* item)
{
    return item != nullptr && item->getTypeText() == type;
}

//==============================================================================
PresetListBase::PresetChange::PresetChange (PresetListBase& presetList, std::unique_ptr<Preset> newPreset)
    : list (&presetList)
    , previous (presetList.currentPreset != nullptr ? presetList.currentPreset->duplicate() : nullptr)
    , next (std::move (newPreset))
{
}

bool PresetListBase::PresetChange::perform()
{
    return makeCurrent (next.get());
}

bool PresetListBase::PresetChange::undo()
{
    return makeCurrent (previous.get());
}

// The list owns and deletes its current preset, so it gets a duplicate, and the action keeps its
// own copy for the next undo or redo. A null previous means that undo leaves no preset current.
bool PresetListBase::PresetChange::makeCurrent (const Preset* preset)
{
    auto* presetList = list.get();

    // The list may be destroyed before the history is; false reports that nothing was changed.
    if (presetList == nullptr)
        return false;

    presetList->setCurrentPreset (preset != nullptr ? preset->duplicate() : nullptr);
    presetList->sendChangeMessage();
    return true;
}

// Must be made before the load it stands for, since the constructor records the state that undo
// returns to.
PresetListBase::UndoablePresetChange::UndoablePresetChange (PresetListBase& presetList, const juce::String& filePath)
    : list (&presetList)
    , path (filePath)
    , recorded (presetList.createXmlElement())
{
    presetList.writeAttributes (*recorded, 1);
}

bool PresetListBase::UndoablePresetChange::perform()
{
    // No history is passed: this action is itself the undo step, and the load must not record
    // another inside it.
    if (auto* presetList = list.get())
        return presetList->applyPresetFile (toFile (path), nullptr, 1);

    return true;
}

bool PresetListBase::UndoablePresetChange::undo()
{
    if (auto* presetList = list.get())
        presetList->readAttributes (*recorded, 1, nullptr);

    return true;
}
