#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

/** The titles of the help entries in the product's "help.txt" files, which give parameters the names
    hosts show. The product loads them when it is made, whether or not an editor ever opens, so what
    a host sees and stores never depends on the editor layer; the editor's help store reads the same
    files for its texts.

    One store for the process: the last product made decides, as all of them read the same files.
    Titles are read from any thread (hosts ask for parameter names on their own); a load builds a
    new table aside and swaps it in. */
class HelpTitles final
{
public:
    static HelpTitles& getInstance();

    /** Reads "help.txt" in the common maker folder (the data folder's parent), then the one in the
        data folder, whose entries replace those of the same key; "@" lines before a file's first
        entry include the "help.txt" of that folder inside the common maker folder, each once. */
    void loadForProduct (const juce::File& dataFolder);

    /** The title of the entry with that key (the key itself when the entry gives none), or an empty
        string when there is no entry. */
    juce::String getTitle (const juce::String& key) const;

    /** Whether an "@" name may be read: a plain folder name, directly inside the common maker
        folder (no separator, no "..", not absolute), so a help file cannot reach outside it. */
    static bool isPlainFolderName (const juce::String& name);

    /** Parses one help file's text into the table; includes are read through the callback. */
    using Table = std::map<juce::String, juce::String>;
    static void parse (const juce::String& text, Table& into, const std::function<void (const juce::String&)>& include);

private:
    HelpTitles() = default;

    std::shared_ptr<const Table> titles;
};
