#pragma once

#include "framework/model/FileReciever.h"
#include "framework/model/NamedObject.h"
#include "framework/model/TaggedItemBase.h"
#include "framework/model/UISource.h"

class Ostrima;

/** One catalogued audio file: its row id, type and rating come with the query that found it; path
    and name are read from the catalogue on first use, on a connection of its own. */
class TaggedItem final : public FileReciever,
                         public TaggedItemBase,
                         public SimpleNamableObject,
                         public UISource
{
public:
    TaggedItem (Ostrima* model, int id, const juce::String& type, double quality);
    /** An item whose row texts came with the query that found it: loaded, nothing left to read. */
    TaggedItem (Ostrima* model, int id, const juce::String& type, double quality, const juce::String& name, const juce::String& path);
    /** An item for a file that may not be catalogued yet: no row id until it is stored. */
    TaggedItem (Ostrima* model, const juce::File& file);
    TaggedItem (const TaggedItem& other);
    ~TaggedItem() override;

    /** Takes the other's state, its path loaded first; listeners of the name are told. */
    void assignFrom (const TaggedItem& other);
    std::unique_ptr<TaggedItem> createCopy() const { return std::make_unique<TaggedItem> (*this); }

    int getId() const noexcept { return id; }
    double getQuality() const noexcept { return quality; }
    void setQuality (double newQuality);
    juce::Array<int>& getTagIds() noexcept { return tagIds; }
    const juce::Array<int>& getTagIds() const noexcept { return tagIds; }
    bool isLoaded() const noexcept { return loaded; }
    bool isModified() const noexcept { return modified; }

    /** The name, reading the row first. */
    juce::String getName() const override;

    /** The type, reading the row first when it is not known. */
    juce::String getType() const;
    /** The full path, reading the row first. */
    juce::String getContentFile() const;
    void ensureLoaded() { loadIfNeeded(); }
    void stopPreview();

    Ostrima* getDatabase() const { return model.get(); }

    /** Reads path, name and type of the row; false (nothing changed) when there is none. */
    bool loadFromDatabase();
    /** Writes path and name: a new row when the item has none (or its existing file's path names
        another row, whose id it then takes). False when nothing was written; the item then stays
        modified and the user is told. */
    bool storeToDatabase();

    /** A row whose file is gone goes on the missing-files list, to be relocated through setFile. */
    void checkMissing();
    /** Previews the file through its type's handler. */
    void openWithHandler();

    /** The name of the first registered audio format that reads the file, or an empty text. */
    static juce::String getTypeNameForFile (const juce::File& file);

    // FileReciever: the relocated file is stored at once.
    void setFile (const juce::File& file) override;

    // TaggedItemBase
    juce::String getIconName() const override;
    juce::String getTypeText() const override { return getType(); }
    juce::String getContentText() const override { return getContentFile(); }
    std::unique_ptr<DraggableObject> createDraggable() const override { return createCopy(); }
    void addedToDrag() override { ensureLoaded(); }
    void dragExitedOrDropped() override { stopPreview(); }

    /** The handler's editor, chosen without asking the handler (which would stop its voice). */
    std::unique_ptr<juce::Component> createEditor() override;

    /** Marks the files as deleted, or brings them back; rows and links stay. */
    class UndoableDeleteAction final : public juce::UndoableAction
    {
    public:
        UndoableDeleteAction (const juce::Array<int>& fileIds, Ostrima* model);
        bool perform() override { return setDeleted (1); }
        bool undo() override { return setDeleted (0); }

    private:
        bool setDeleted (int flag);

        juce::WeakReference<Ostrima> model;
        juce::Array<int> fileIds;
    };

    /** A change of a file's row (a rename): the live item and the row go from one state to the other. */
    class UndoableChangeAction final : public juce::UndoableAction
    {
    public:
        UndoableChangeAction (TaggedItem& live, const TaggedItem& newState);
        bool perform() override { return apply (*after); }
        bool undo() override { return apply (*before); }

    private:
        bool apply (const TaggedItem& state);

        juce::WeakReference<TaggedItem> live;
        std::unique_ptr<TaggedItem> before, after;
    };

private:
    void loadIfNeeded() const;
    const TaggedItem* loadedCopyOrThis (std::unique_ptr<TaggedItem>& copy) const;

    /** The handler of the loaded item's file type, or null. */
    TaggedItemHandler* findHandlerFor (const TaggedItem& loaded) const;

    juce::WeakReference<Ostrima> model;
    int id;
    mutable juce::String type, path;
    double quality;
    juce::Array<int> tagIds;
    bool modified = false;
    mutable bool loaded = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TaggedItem)
    TaggedItem& operator= (const TaggedItem&) = delete;
    JUCE_LEAK_DETECTOR (TaggedItem)
};
