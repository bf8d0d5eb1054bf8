/*
 * Builds a table from help keys to titles and publishes it for lookups. A load reads the parent
 * folder's file first and the data folder's second, following includes as they are met, and all of
 * them write into one new table. Only the finished table replaces the old one, so getTitle sees
 * either the previous set or the complete new one.
 */
#include "framework/model/HelpTitles.h"

#include "framework/model/MakerFolders.h"

#include <atomic>

HelpTitles& HelpTitles::getInstance()
{
    static HelpTitles store;
    return store;
}

bool HelpTitles::isPlainFolderName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\") && name != ".." && name != "."
           && ! juce::File::isAbsolutePath (name);
}

void HelpTitles::parse (const juce::String& text, Table& into, const std::function<void (const juce::String&)>& include)
{
    juce::StringArray lines;
    lines.addLines (text);
    bool inEntry = false;

    for (auto& line : lines)
    {
        if (line.startsWithChar ('#'))
        {
            // "#gain/Level" gives key "gain" and title "Level"; "#gain" has no second field, which
            // reads as empty, so the title becomes "gain". Spaces around the slash are kept as
            // part of the key and title.
            juce::StringArray fields;
            fields.addTokens (line.removeCharacters ("#"), "/", {});
            const auto key = fields[0];
            const auto title = fields[1];
            into[key] = title.isNotEmpty() ? title : key;
            inEntry = true;
        }
        else if (! inEntry && line.startsWithChar ('@'))
        {
            // After a header every line up to the next one is the entry's text, "@" lines too.
            include (line.removeCharacters ("@").trim());
        }
    }
}

void HelpTitles::loadForProduct (const juce::File& dataFolder)
{
    auto table = std::make_shared<Table>();
    juce::StringArray includes;
    const auto common = getCommonVraktFolder();

    std::function<void (const juce::File&)> readFile;
    const std::function<void (const juce::String&)> include = [&] (const juce::String& name)
    {
        if (! isPlainFolderName (name) || includes.contains (name))
            return;

        // Noted before reading, so two files that include each other do not recurse endlessly.
        includes.add (name);
        readFile (common.getChildFile (name).getChildFile ("help.txt"));
    };

    readFile = [&] (const juce::File& requested)
    {
        if (const auto file = findCommonDataFile (requested); file.existsAsFile())
            parse (file.loadFileAsString(), *table, include);
    };

    readFile (dataFolder.getParentDirectory().getChildFile ("help.txt"));
    readFile (dataFolder.getChildFile ("help.txt"));
    std::atomic_store (&titles, std::shared_ptr<const Table> (std::move (table)));
}

juce::String HelpTitles::getTitle (const juce::String& key) const
{
    // This copy of the pointer keeps the table alive during the lookup, even if a load swaps in
    // another.
    const auto table = std::atomic_load (&titles);

    if (table == nullptr)
        return {};

    const auto found = table->find (key);
    return found != table->end() ? found->second : juce::String();
}
