#pragma once

#include "framework/model/PresetSource.h"
#include "framework/model/TaggedItemBase.h"
#include "framework/model/XmlAble.h"

#include <atomic>

class Product;
class VraktHistory;

/** The presets of one product or module: its factory and user preset folders, the preset menu built
    from them, loading with undo, saving, stepping through the preset files, the snapshots kept in
    memory, and the list's own part of the saved state. A preset source makes presets of the current
    state; the listeners apply the presets the list loads. */
class PresetListBase : public virtual XmlAble,
                       public juce::ChangeListener,
                       public TaggedItemSource,
                       public TaggedItemHandler,
                       public virtual DraggableObject
{
    VRAKT_XMLABLE (PresetListBase)

    /** Folders below the maker's: <base sub-folder>/<preset sub-folder>. */
    PresetListBase (const juce::String& type, const juce::String& presetSubFolder, const juce::String& baseSubFolder);

    /** The product's list: type = the product's name, folders "<name>/presets"; the product is its
        preset source and first listener. */
    explicit PresetListBase (Product* product);

    PresetListBase();
    ~PresetListBase() override;

    /** Lets the layers below make preset lists of their own (lists of Presets). */
    static void installMaker();

    void setPresetSource (PresetSource* source) { presetSource = source; }
    PresetSource* getPresetSource() const { return presetSource; }

    /** The list's own source, else its first listener when that is a source too. */
    PresetSource* getEffectivePresetSource() const;

    void addListener (PresetListListener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (PresetListListener* listener) { listeners.removeAllInstancesOf (listener); }

    /** Makes "init.xml" of the factory folder the last file and current preset, telling nobody. */
    void loadInitPreset();

    virtual std::unique_ptr<Preset> createPresetFromFile (const juce::File& file) = 0;
    virtual std::unique_ptr<Preset> createPresetFromXml (const juce::XmlElement& element) = 0;

    //==============================================================================
    const juce::String& getType() const noexcept { return type; }
    Preset* getCurrentPreset() const noexcept { return currentPreset.get(); }
    juce::File getFactoryFolder() const;
    juce::File getUserFolder() const;
    juce::File getInitFile() const { return getFactoryFolder().getChildFile ("init.xml"); }

    bool isUndoable() const noexcept { return undoableLoads; }
    void setUndoable (bool shouldRecordLoads) noexcept { undoableLoads = shouldRecordLoads; }

    /** The current preset's name, else "(select <type> preset)". */
    juce::String getCurrentPresetName() const;

    /** The last loaded or saved file, else "init.xml" of the factory folder when it exists. */
    juce::File getLastFile() const;

    /** Whether the element's "type", "typename" or tag is the list's type. */
    bool matchesType (const juce::XmlElement& element) const;

    /** Whether the file's root element matches the type (only that element is parsed). */
    bool fileMatchesType (const juce::File& file) const;

    /** Whether the current state equals the last file, leaving out version and names; true while
        there is nothing to compare. Cached until a change message reaches the list. */
    bool stateMatchesLastFile();

    /** The preset menu's files in menu-id order: the user folder's, then the factory folder's. */
    juce::Array<juce::File> getAllPresetFiles();

    bool hasNext();
    bool hasPrevious();

    //==============================================================================
    /** Adds the "factory" and "user" submenus; their items have the ids firstId + index in files.
        Answers the id range used. */
    juce::Range<int> buildMenu (juce::PopupMenu& menu, juce::Array<juce::File>& files, int firstId);

    /** Shows the preset menu near the component. With a history, the picked preset is applied in a
        transaction "change preset" and null is returned; without one the picked preset is handed to
        the caller. Null when nothing was picked. */
    std::unique_ptr<Preset> showMenu (VraktHistory* history, juce::Component* near);

    void loadNext (VraktHistory* history);
    void loadPrevious (VraktHistory* history);

    /** Asks for a file and saves the current state there; the saved preset (the list's current one),
        or null when there is no source, the user cancelled or the file could not be written. */
    Preset* savePresetAs();

    /** A preset of the current state with its "time", appended to the snapshots. */
    void takeSnapshot();
    void loadSnapshot (int index, VraktHistory* history);
    int getNumSnapshots() const noexcept { return snapshots.size(); }
    Preset* getSnapshot (int index) const noexcept { return snapshots[index]; }
    void removeSnapshot (int index);
    void clearSnapshots();

    /** Makes the preset current (undoably with a history), its file the last file, and hands its
        element to every accepting listener. The listeners prepare it first, outside the render lock;
        when one of them cannot, nothing changes and false is answered. */
    bool applyPreset (std::unique_ptr<Preset> preset, VraktHistory* history, int flags);

    /** Applies a preset file that is of the list's type and reads whole; otherwise tells the user
        and the log and answers false. False too when a listener refuses the apply. */
    bool applyPresetFile (const juce::File& file, VraktHistory* history, int flags);

    /** The lock the audio block renders the served objects under: the owning product's frame lock,
        else the history's lock, else the fallback lock. Every apply holds it only while its listeners
        swap in what they prepared. */
    juce::CriticalSection& getRenderLock (VraktHistory* history) const;

    //==============================================================================
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Saves the current state as a preset file and answers it as a tagged item. */
    std::unique_ptr<TaggedItemBase> createTaggedItem() override;
    bool acceptsTaggedItem (TaggedItemBase* item) override;
    void handleTaggedItem (TaggedItemBase*) override {}
    juce::String getIconName() const override { return "save"; }

    //==============================================================================
    /** Makes a preset current and back; the product's own changes are recorded beside it. */
    class PresetChange final : public juce::UndoableAction
    {
    public:
        PresetChange (PresetListBase& list, std::unique_ptr<Preset> newPreset);

        bool perform() override;
        bool undo() override;

    private:
        bool makeCurrent (const Preset* preset);

        juce::WeakReference<PresetListBase> list;
        std::unique_ptr<Preset> previous, next;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetChange)
    };

    /** Loads a preset file; undo restores the whole list state recorded before. */
    class UndoablePresetChange final : public juce::UndoableAction
    {
    public:
        UndoablePresetChange (PresetListBase& list, const juce::String& filePath);

        bool perform() override;
        bool undo() override;

    private:
        juce::WeakReference<PresetListBase> list;
        juce::String path;
        std::unique_ptr<juce::XmlElement> recorded;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoablePresetChange)
    };

private:
    void scanFolder (const juce::File& folder, juce::PopupMenu& menu, juce::Array<juce::File>& files, int firstId);
    void setCurrentPreset (std::unique_ptr<Preset> preset);
    void setLastFile (const juce::File& file);
    /** The first phase, outside the render lock: false when a listener cannot take the element. */
    bool prepareListeners (const juce::XmlElement& element, int flags);
    /** The second, under the render lock; then the listeners let go of what they prepared. */
    void deliverToListeners (const juce::XmlElement& element, VraktHistory* history, int flags);
    void releasePrepared();
    /** The preset file step places after (before) the last file, or none. */
    juce::File getNeighbourOfLastFile (int step);
    /** The file's preset when it is of the list's type and reads whole; otherwise null, and the user
        and the log are told. */
    std::unique_ptr<Preset> readWholePreset (const juce::File& file);

    juce::String type, presetSubFolder, baseSubFolder;
    juce::File lastFile;
    std::unique_ptr<Preset> currentPreset;
    juce::OwnedArray<Preset> snapshots;
    PresetSource* presetSource = nullptr;
    juce::Array<PresetListListener*> listeners;
    juce::WeakReference<Product> owner;
    bool undoableLoads = true;
    // Written by the message thread and by the host's thread that takes and sets states.
    std::atomic<int> stateMatchesCache { -1 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetListBase)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListBase)
};
