#pragma once

#include "framework/audiodata/AudioFilePlayer.h"
#include "framework/frame/LayoutStore.h"
#include "framework/model/OnOffParameter.h"
#include "framework/model/XmlAble.h"
#include "modules/tagging/Results.h"
#include "modules/tagging/SQLLiteDB.h"
#include "modules/tagging/Tag.h"
#include "modules/tagging/TagGrit.h"
#include "modules/tagging/TaggedItemType.h"

/** The file-tagging catalogue in one SQLite file: audio files, tags laid out in a grid of columns,
    links between them, a rating per file and the state of the browser's filters. Every switch of
    the file repairs its schema without losing rows and reloads the tags. */
class Ostrima : public juce::ChangeListener,
                public SQLLiteDBClient,
                public ParameterListener,
                public LayoutStore,
                public virtual juce::ChangeBroadcaster,
                public virtual XmlAble
{
    VRAKT_XMLABLE (Ostrima)

    /** One file to catalogue: its name with extension, its format's name and its full path. */
    struct FileEntry
    {
        juce::String name, type, path;
        /** The path's bytes when they are not UTF-8 (then stored as they are); otherwise empty. */
        std::string pathBytes = {};
    };

    /** A tail for a SELECT on table data, and the values of its "?" placeholders in order. */
    struct FilterClause
    {
        juce::String sql;
        juce::Array<juce::var> values;
    };

    /** Uses the path when it names an existing file, else "default.db" in the user's "Ostrima"
        folder, created when missing. The preview player is taken over; without one the model makes
        its own. */
    explicit Ostrima (const juce::String& databasePath = {}, AudioFilePlayer* player = nullptr);
    ~Ostrima() override;

    /** The exact statements that create the four tables: data, tags, tags_files, paths. */
    static const juce::StringArray& getTableDefinitions();

    /** Creates a missing table (a new tag table is seeded) and adds a missing plain column; never
        drops. A table lacking its key column, or a file that cannot be read, fails untouched. */
    juce::Result checkSchema();

    /** Rebuilds the tag collection from table tags; on failure the previous tags stay. */
    bool loadTags();

    /** Inserts a tag per ";"-separated piece at one place ("unnamed" for an empty piece); an empty
        name asks for the text first. False when cancelled or refused. */
    bool addTag (const juce::String& name, int col, int sort);

    /** Catalogues files and folders (each real folder walked once) and links them to the tags, or to
        the grid's selected tags when none are given; all or nothing. It runs on a worker and returns
        at once: false when refused before it starts (told). When it ends the model sends a change
        message; the imported files are then the result list, all selected, or the refusal was told. */
    bool addFiles (const juce::StringArray& paths, const juce::Array<int>& tagIds);

    /** Catalogues entries already collected (a drop of known files), on the worker as addFiles does. */
    bool importEntries (const juce::Array<FileEntry>& entries, const juce::Array<int>& tagIds);

    /** How far the running import is: rows written of the files found (total 0 while folders are
        walked). Read it from a timer to show a count. */
    struct ImportProgress
    {
        int done = 0, total = 0;
        bool running = false;
    };

    ImportProgress getImportProgress() const;
    bool isImporting() const noexcept { return importing.load(); }
    /** Runs the message loop until the import ended; true when it landed (tests, benchmarks). */
    bool waitForImport (int timeoutMs);

    /** The audio files among the paths and inside the folders, each once. */
    juce::Array<FileEntry> collectFiles (const juce::StringArray& paths) const;

    /** Adds or revives a row per entry (a revived row keeps its id, rating and links) and gives the
        ids; nothing is written and the ids stay empty when it fails. */
    bool importFiles (const juce::Array<FileEntry>& entries, juce::Array<int>& fileIds);

    /** Links every file to every tag (replacing its links when asked); existing links are kept. */
    bool setTagLinks (const juce::Array<int>& fileIds, const juce::Array<int>& tagIds, bool replace);

    /** Catalogues one dragged file, reviving a removed row, and links it to the first tag given. */
    bool addOrRefreshFile (const juce::String& name, const juce::String& type, const juce::String& path, const juce::Array<int>& tagIds);

    bool addTagToFiles (const juce::Array<int>& fileIds, int tagId);
    bool removeTagFromFiles (const juce::Array<int>& fileIds, int tagId);

    /** Rates the files in one transaction, each item told; false, with nothing written and the user
        told, when it is refused. */
    bool setQuality (const juce::Array<TaggedItem*>& items, double quality);

    /** The current result shows its rating in "quality" (nothing is written) and is previewed,
        while "listen" is on. */
    void selectionChanged();
    /** Hands the current result to its type's handler, unless Alt is held. */
    void previewSelected();
    TaggedItem* getSelectedItem() const { return results.getCurrentItem(); }

    /** The filter for the result list (full) or for the per-tag totals, which follow the type filter
        alone. Every text and number in it is a bound value. */
    FilterClause buildFilterClause (bool full) const;

    /** The format names of the types whose switch is on, in creation order. */
    juce::StringArray getEnabledTypes() const;

    /** Takes ownership of the descriptor; a later type of the same format name replaces the earlier
        one in the lookup only. */
    void addFileType (TaggedItemTypeDescriptor* descriptor, TaggedItemHandler* handler);
    /** FLAC, WAV, AIFF, Ogg Vorbis and the platform's decoder, in this order. */
    void createFileTypes();
    TaggedItemType* getFileType (const juce::String& formatName) const;
    const juce::OwnedArray<TaggedItemType>& getFileTypes() const noexcept { return fileTypes; }

    /** The name of the first registered audio format that handles the file, or an empty text. */
    static juce::String getFormatNameOfFile (const juce::File& file);

    /** Audio thread: the buffer's content is replaced by the preview voices at the player's "vol". */
    void renderPreview (juce::AudioBuffer<float>& buffer) noexcept;

    AudioFilePlayer& getPlayer() noexcept { return *player; }

    /** The grid's "cols" and "rows" rows, then the browser's "create DB" and "db" file rows, owned
        by the caller. */
    juce::Array<juce::PropertyComponent*> getPropertyComponents();
    static juce::String getPropertySourceName() { return "Ostrima"; }

    SQLLiteDB* getDatabase() noexcept { return database.get(); }
    TagCollection& getTags() noexcept { return tags; }
    TagGrit& getGrid() noexcept { return grid; }
    Results& getResults() noexcept { return results; }
    SimpleNamableObject& getSearchText() noexcept { return searchText; }
    SimpleParameter& getQuality() noexcept { return quality; }
    OnOffParameter& getListen() noexcept { return listen; }
    OnOffParameter& getRandom() noexcept { return random; }

    /** "rows", "cols", the player's "tun" and "vol", "listen" and "random" as parameter children,
        and "database". */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    /** A "database" other than the current one is taken only when it exists and passes the probe;
        otherwise the catalogue in use stays. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** What keeps the catalogue from its normal use, for the browser to show: a file that could not be
        opened (the one in use stays, and retryOpen tries it again), or why it is open for browsing
        only. Empty when all is well. Each such problem is also shown once through the dialogs. */
    juce::String getCatalogueProblem() const;
    /** Whether edits are off: the file or its folder is read-only, newer or damaged. */
    bool isReadOnly() const { return database->isReadOnly(); }
    /** Tries the catalogue that could not be opened again (the browser calls it when it opens, and a
        "retry" with userAsked); true when there is none left to open. */
    bool retryOpen (bool userAsked);

    /** How many walks of the file's pages this model started; another instance's walk of the same
        unchanged file counts for this one. */
    int getIntegrityChecksStarted() const noexcept { return integrityChecksStarted; }

    /** Logs the message and shows it through the dialogs, unless it is the one shown last. */
    void showOnce (const juce::String& message);

    juce::Result databaseChanged() override;
    void parameterChanged (Parameter* source, juce::UndoManager* undoManager) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    /** What one import on the worker takes and gives. */
    struct ImportJob
    {
        juce::StringArray paths;
        juce::String path;
        juce::Array<int> tagIds, fileIds, entryIndices;
        juce::Array<FileEntry> entries;
        int rating = 0, failureCode = 0;
        bool ok = false;
        juce::String failure;
    };

    bool importInto (sqlite3* connection, const juce::Array<FileEntry>& entries, juce::Array<int>& fileIds, juce::Array<int>* entryIndices, int rating);
    void importFinished (const ImportJob& job);
    int newRowRating() const;
    bool writeQuality (const juce::Array<int>& fileIds, double quality);
    void endImporter();
    bool startImport (const juce::StringArray& paths, const juce::Array<FileEntry>& entries, const juce::Array<int>& tagIds);
    static bool linkInto (sqlite3* connection, const juce::Array<int>& fileIds, const juce::Array<int>& tagIds, bool replace);
    bool seedTags (sqlite3* connection) const;
    void filterChanged();
    void openFailed (const juce::String& path, bool userAsked);
    /** Tries a catalogue that another connection held at its opening again a little later. */
    void scheduleLockedRetry();
    void startIntegrityCheck();
    void integrityChecked (const juce::String& path, const juce::String& verdict);
    juce::String tagName (int tagId) const;

    TagCollection tags;
    TagGrit grid { *this };
    Results results { *this };
    SimpleParameter quality { "quality", 0.0, 1.0, 0.0 };
    OnOffParameter listen { "listen", true };
    OnOffParameter random { "random", false };
    SimpleNamableObject searchText;
    std::unique_ptr<AudioFilePlayer> player;
    juce::HashMap<juce::String, TaggedItemType*> typesByName;
    juce::OwnedArray<TaggedItemType> fileTypes;
    std::unique_ptr<SQLLiteDB> database;
    bool showingRating = false, cleanupAllowed = false, lockedRetryPending = false;
    int lockedRetryDelayMs = 0, integrityChecksStarted = 0;
    juce::String wantedPath, openProblem, lastShown;
    CatalogueReader checker { "ostrimacheckthread" };
    std::atomic<int> importDone { 0 }, importTotal { 0 };
    std::atomic<bool> importing { false }, cancelImport { false };
    bool lastImportOk = false;
    // Made for an import and let go when it has ended: an instance that imports nothing has no thread.
    std::unique_ptr<juce::ThreadPool> importer;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Ostrima)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Ostrima)
};
