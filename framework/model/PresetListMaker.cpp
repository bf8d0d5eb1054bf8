#include "framework/model/PresetListMaker.h"

namespace
{
struct Installed
{
    PresetListMaker::Create create = nullptr;
    PresetListMaker::Destroy destroy = nullptr;
};

// Read and written on the message thread only.
Installed& installed()
{
    static Installed maker;
    return maker;
}
} // namespace

void PresetListMaker::install (Create create, Destroy destroy)
{
    installed() = { create, destroy };
}

bool PresetListMaker::isInstalled()
{
    return installed().create != nullptr && installed().destroy != nullptr;
}

PresetListMaker::Owned PresetListMaker::make (const juce::String& type,
                                              const juce::String& presetSubFolder,
                                              const juce::String& baseSubFolder,
                                              PresetListListener& listener,
                                              PresetSource& source)
{
    if (! isInstalled())
        return Owned (nullptr, Deleter {});

    const auto maker = installed();
    return Owned (maker.create (type, presetSubFolder, baseSubFolder, listener, source), Deleter { maker.destroy });
}
