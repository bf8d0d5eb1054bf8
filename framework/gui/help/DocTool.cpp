#include "framework/gui/help/DocTool.h"

#include "framework/model/HelpTitles.h"
#include "framework/model/MakerFolders.h"

JUCE_IMPLEMENT_SINGLETON (DocTool)

DocTool::DocTool() = default;

DocTool::~DocTool()
{
    masterReference.clear();
    clearSingletonInstance();
    window.reset();
}

std::shared_ptr<const DocTool::Store> DocTool::getStore() const
{
    const juce::SpinLock::ScopedLockType sl (storeLock);
    return store;
}

juce::File DocTool::getDeveloperProjectFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("VraktDoc");
}

juce::StringArray DocTool::splitLines (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);

    if (lines.size() > 0 && lines[lines.size() - 1].isEmpty() && (text.endsWithChar ('\n') || text.endsWithChar ('\r')))
        lines.remove (lines.size() - 1);

    return lines;
}

void DocTool::loadForProduct (Product* newProduct)
{
    product = newProduct;
    includes.clear();

    auto fresh = std::make_shared<Store>();

    if (newProduct != nullptr)
    {
        const auto name = newProduct->getName();
        dataFolder = newProduct->getDataFolder();
        helpFile = dataFolder.getChildFile ("help.txt");

        // Named only: the capture that writes a picture makes the folder.
        const auto project = getDeveloperProjectFolder();
        imagesFolder = project.getChildFile ("public/images/" + name + "/doc");
        manualFile = project.getChildFile ("client/manual/" + name + ".js");

        const auto common = dataFolder.getParentDirectory().getChildFile ("help.txt");

        loadHelpFile (common, *fresh);

        loadHelpFile (helpFile, *fresh);
        mergeVariations (*fresh);
    }

    std::shared_ptr<const Store> published (std::move (fresh));
    const juce::SpinLock::ScopedLockType sl (storeLock);
    std::swap (store, published);
    // The old store goes when `published` does, outside readers' way: they hold their own copies.
}

void DocTool::loadHelpFile (const juce::File& requested, Store& into)
{
    const auto file = findCommonDataFile (requested);

    if (! file.existsAsFile())
        return;

    const auto lines = splitLines (file.loadFileAsString());
    const auto source = file.getFullPathName();

    for (int i = 0; i < lines.size();)
    {
        const auto& line = lines[i];

        if (line.startsWithChar ('@'))
        {
            loadIncludedHelp (line.removeCharacters ("@").trim(), into);
            ++i;
            continue;
        }

        if (! line.startsWithChar ('#'))
        {
            ++i;
            continue;
        }

        juce::StringArray fields;
        fields.addTokens (line.removeCharacters ("#"), "/", {});
        const auto key = fields[0];
        const auto title = fields[1];
        const auto options = juce::JSON::parse (fields[2]);

        juce::String text;

        for (++i; i < lines.size() && ! lines[i].startsWithChar ('#'); ++i)
            text << lines[i] << "\n";

        juce::DynamicObject::Ptr entry (new juce::DynamicObject());
        entry->setProperty ("options", options);
        entry->setProperty ("source", source);
        entry->setProperty ("key", key);
        entry->setProperty ("text", text);
        entry->setProperty ("title", title.isNotEmpty() ? title : key);
        entry->setProperty ("multi", options.getProperty ("multi", {}));

        into.entries->setProperty (key, juce::var (entry.get()));
        into.keys.addIfNotAlreadyThere (key);
    }
}

void DocTool::loadIncludedHelp (const juce::String& name, Store& into)
{
    if (! HelpTitles::isPlainFolderName (name))
    {
        juce::Logger::writeToLog ("help include \"" + name + "\" is not a plain folder name; not read");
        return;
    }

    // Also what stops include cycles.
    if (includes.contains (name))
        return;

    includes.add (name);
    loadHelpFile (getCommonVraktFolder().getChildFile (name).getChildFile ("help.txt"), into);
}

void DocTool::mergeVariations (Store& into) const
{
    if (! manualFile.existsAsFile())
        return;

    const auto manual = juce::JSON::parse (manualFile.loadFileAsString().replace ("module.exports = ", {}));

    if (auto* object = manual.getDynamicObject())
    {
        for (auto& property : object->getProperties())
        {
            auto stored = into.entries->getProperty (property.name);

            if (auto* entry = stored.getDynamicObject())
                if (property.value.isObject())
                    entry->setProperty ("variations", property.value.getProperty ("variations", {}));
        }
    }
}

juce::String DocTool::getHelpTitle (const juce::String& key) const
{
    const auto current = getStore();

    if (current == nullptr)
        return {};

    return current->entries->getProperty (key).getProperty ("title", {}).toString();
}

juce::String DocTool::getHelpTextForKey (const juce::String& key) const
{
    const auto current = getStore();

    if (current == nullptr)
        return {};

    return expandReferences (current->entries->getProperty (key).getProperty ("text", {}).toString());
}

juce::String DocTool::getHelpText (juce::Component* comp) const
{
    const auto current = getStore();

    if (comp == nullptr || current == nullptr)
        return {};

    const auto id = comp->getComponentID();

    if (id.isEmpty() || ! current->entries->hasProperty (id))
        return {};

    return getHelpTextForKey (id);
}

juce::Component* DocTool::findHelpComponent (juce::Component* comp, bool anyId) const
{
    const auto current = getStore();

    for (; comp != nullptr; comp = comp->getParentComponent())
    {
        const auto id = comp->getComponentID();

        if (id.isNotEmpty() && (anyId || (current != nullptr && current->entries->hasProperty (id))))
            return comp;
    }

    return nullptr;
}

juce::DynamicObject::Ptr DocTool::getHelpEntry (juce::Component* comp) const
{
    const auto current = getStore();

    if (auto* found = findHelpComponent (comp, false))
        if (current != nullptr)
            return current->entries->getProperty (found->getComponentID()).getDynamicObject();

    return nullptr;
}

juce::String DocTool::expandReferences (const juce::String& text) const
{
    const auto current = getStore();

    if (current == nullptr || ! text.containsChar ('#'))
        return text;

    juce::String result;
    auto rest = text.getCharPointer();

    while (! rest.isEmpty())
    {
        if (*rest != '#')
        {
            result << juce::String::charToString (rest.getAndAdvance());
            continue;
        }

        int hashes = 0;
        auto afterHashes = rest;

        while (*afterHashes == '#')
        {
            ++afterHashes;
            ++hashes;
        }

        // The longest key the reference spells, so "#volume" is never "vol" + "ume".
        const juce::String following (afterHashes);
        juce::String best;

        for (auto& key : current->keys)
            if (key.length() > best.length() && following.startsWith (key))
                best = key;

        if (best.isEmpty())
        {
            result << juce::String::repeatedString ("#", hashes);
            rest = afterHashes;
            continue;
        }

        result << juce::String::repeatedString ("#", hashes - juce::jmin (hashes, 3));
        result << current->entries->getProperty (best).getProperty ("title", {}).toString();
        rest = afterHashes + best.length();
    }

    return result;
}

juce::AttributedString DocTool::renderHelp (juce::Component* comp) const
{
    juce::AttributedString result;
    const auto entry = getHelpEntry (comp);

    if (entry == nullptr)
        return result;

    const auto title = entry->getProperty ("title").toString();

    if (title.isNotEmpty())
    {
        const juce::Font titleFont (16.0f, juce::Font::bold);
        result.append (title, titleFont);
        result.append ("\n", titleFont);
    }

    const juce::Font headingFont (14.0f, juce::Font::bold);
    const juce::Font bodyFont (12.0f, juce::Font::plain);

    for (auto& line : splitLines (expandReferences (entry->getProperty ("text").toString())))
    {
        if (line.startsWithChar ('+'))
        {
            result.append ("\n\n", headingFont);
            result.append (line.removeCharacters ("+").trim(), headingFont);
            result.append ("\n", headingFont);
            continue;
        }

        // Lines flow into one paragraph; only sub-headings break it.
        const auto& built = result.getText();

        if (built.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (built.getLastCharacter()))
            result.append (" ", bodyFont);

        result.append (line, bodyFont);
    }

    result.setColour (juce::Colours::white);
    return result;
}
