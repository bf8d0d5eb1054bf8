#include "framework/audiodata/SalvikFileList.h"

#include "framework/model/GuardedXml.h"
#include "framework/model/MakerFolders.h"

#include <filesystem>

SalvikFile::SalvikFile (FileReciever* fileOwner, const juce::File& missingFile)
    : owner (fileOwner)
    , hadOwner (fileOwner != nullptr)
    , missing (missingFile)
    , file (missingFile)
{
}

SalvikFile::~SalvikFile()
{
    masterReference.clear();
}

bool SalvikFile::isRegularFile (const juce::File& f)
{
    if (f == juce::File())
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::path (f.getFullPathName().toStdString()), error);
}

bool SalvikFile::isAcceptable (const juce::File& candidate) const
{
    if (! isRegularFile (candidate) || isOwnerGone())
        return false;

    return owner == nullptr || owner->isFileAcceptable (candidate);
}

void SalvikFile::filenameComponentChanged (juce::FilenameComponent* row)
{
    if (row != nullptr && isAcceptable (row->getCurrentFile()))
        setFile (row->getCurrentFile());
}

void SalvikFile::setFile (const juce::File& newFile)
{
    if (newFile == file)
        return;

    file = newFile;
    sendChangeMessage();
}

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (SalvikFileList)

SalvikFileList::SalvikFileList()
    : pathsFile (getPathsFile())
{
    readSearchFolders();
}

SalvikFileList::~SalvikFileList()
{
    masterReference.clear();
    clearSingletonInstance();

    if (searchFolders != foldersAsRead)
        writeSearchFolders();
}

juce::File SalvikFileList::getPathsFile()
{
    return getCommonVraktFolder().getChildFile ("path.xml");
}

void SalvikFileList::readSearchFolders()
{
    if (auto root = GuardedXml::parse (pathsFile))
        for (auto* child : root->getChildIterator())
            if (const auto path = child->getStringAttribute ("path"); path.isNotEmpty())
                searchFolders.add (path);

    foldersAsRead = searchFolders;
}

void SalvikFileList::writeSearchFolders() const
{
    juce::XmlElement root ("paths");

    for (auto& folder : searchFolders)
        root.createNewChildElement ("path")->setAttribute ("path", folder);

    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    writeMakerFile (pathsFile, root.toString (format), false);
}

void SalvikFileList::dropEntriesOfGoneOwners()
{
    for (int i = files.size(); --i >= 0;)
        if (files.getUnchecked (i)->isOwnerGone())
            files.remove (i);
}

void SalvikFileList::add (SalvikFile* file)
{
    if (file == nullptr)
        return;

    dropEntriesOfGoneOwners();

    if (auto* owner = file->getOwner())
        for (int i = files.size(); --i >= 0;)
            if (files.getUnchecked (i)->getOwner() == owner)
                files.remove (i);

    files.add (file);
    sendChangeMessage();
}

juce::Array<juce::File> SalvikFileList::findNamed (const juce::String& name, bool recursive) const
{
    juce::Array<juce::File> found;

    for (auto& folderPath : searchFolders)
    {
        if (! juce::File::isAbsolutePath (folderPath))
            continue;

        const juce::File folder (folderPath);

        if (! folder.isDirectory())
            continue;

        // Names are compared as they are: a name with wildcard characters in it matches only itself.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::noCycles))
        {
            if (entry.getFile().getFileName() == name)
                found.addIfNotAlreadyThere (entry.getFile());

            if (found.size() > 1)
                return found;
        }
    }

    return found;
}

void SalvikFileList::search (bool includeSubfolders)
{
    dropEntriesOfGoneOwners();

    for (auto* entry : files)
    {
        const auto found = findNamed (entry->getMissingFile().getFileName(), includeSubfolders);

        if (found.size() == 1 && entry->isAcceptable (found.getFirst()))
            entry->setFile (found.getFirst());
    }
}

void SalvikFileList::handOver()
{
    for (int i = files.size(); --i >= 0;)
    {
        if (i >= files.size())
            continue;

        auto* entry = files.getUnchecked (i);

        if (entry->isOwnerGone())
        {
            files.remove (i);
            continue;
        }

        if (! entry->isResolved())
            continue;

        // Out of the list first: an owner that finds its new file missing again adds a fresh entry.
        std::unique_ptr<SalvikFile> handed (files.removeAndReturn (i));

        if (auto* owner = handed->getOwner())
            owner->setFile (handed->getFile());
    }

    sendChangeMessage();
}

void SalvikFileList::discard()
{
    files.clear();
    sendChangeMessage();
}
