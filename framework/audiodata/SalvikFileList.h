#pragma once

#include "framework/model/FileReciever.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One missing file of an owner, with the file proposed or chosen in its place. */
class SalvikFile final : public juce::FilenameComponentListener,
                         public juce::ChangeBroadcaster,
                         public FileReciever
{
public:
    /** The owner is held weakly: one that is gone by the time files are handed over is skipped. */
    SalvikFile (FileReciever* owner, const juce::File& missingFile);
    ~SalvikFile() override;

    /** A file edited in the row becomes the file when it is acceptable. */
    void filenameComponentChanged (juce::FilenameComponent* row) override;

    /** A regular file that the owner accepts (any regular file without an owner). */
    bool isAcceptable (const juce::File& candidate) const;

    /** Sends a change message when the file changes. */
    void setFile (const juce::File& newFile) override;
    juce::File getFile() const override { return file; }

    const juce::File& getMissingFile() const noexcept { return missing; }
    FileReciever* getOwner() const noexcept { return owner.get(); }

    /** It was made for an owner that has been destroyed since. */
    bool isOwnerGone() const noexcept { return hadOwner && owner == nullptr; }

    /** The file shown is there to be handed over. */
    bool isResolved() const { return isRegularFile (file); }

    /** Exists and is neither a folder nor a device, pipe or socket, so reading it ends. */
    static bool isRegularFile (const juce::File& f);

private:
    juce::WeakReference<FileReciever> owner;
    const bool hadOwner;
    const juce::File missing;
    juce::File file;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SalvikFile)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SalvikFile)
};

/** The process-wide list of missing files waiting to be relocated, and the folders searched for them,
    remembered in "path.xml" in the maker's common folder. */
class SalvikFileList final : public juce::ChangeBroadcaster,
                             public juce::DeletedAtShutdown
{
public:
    /** Reads the search folders from "path.xml". */
    SalvikFileList();

    /** Writes the search folders back, in their order, when they have changed. */
    ~SalvikFileList() override;

    JUCE_DECLARE_SINGLETON (SalvikFileList, false)

    /** Takes ownership and sends a change message. An earlier entry of the same owner is dropped: the
        owner waits only for its latest file. */
    void add (SalvikFile* file);

    int size() const noexcept { return files.size(); }
    SalvikFile* operator[] (int index) const noexcept { return files[index]; }

    /** The folder paths searched, shared with the dialog's search-path editor. */
    juce::StringArray& getSearchFolders() noexcept { return searchFolders; }

    /** Proposes for every missing file the one file of its name in the search folders, when there is
        exactly one and its owner accepts it. */
    void search (bool includeSubfolders);

    /** "ok": every entry whose file is there hands it to its owner and leaves the list; entries still
        missing stay for the user to resolve. */
    void handOver();

    /** "cancel": empties the list, telling no owner. */
    void discard();

    static juce::File getPathsFile();

private:
    void dropEntriesOfGoneOwners();
    juce::Array<juce::File> findNamed (const juce::String& name, bool recursive) const;
    void readSearchFolders();
    void writeSearchFolders() const;

    juce::OwnedArray<SalvikFile> files;
    juce::StringArray searchFolders, foldersAsRead;
    const juce::File pathsFile;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SalvikFileList)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SalvikFileList)
};
