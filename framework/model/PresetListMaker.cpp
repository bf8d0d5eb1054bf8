#include "framework/model/PresetListMaker.h"

#include "framework/model/EditorServices.h"

void PresetListMaker::install (Create create, Destroy destroy)
{
    if (create != nullptr && destroy != nullptr && ! isInstalled())
        EditorServices::get().install<Functions> (std::make_unique<Functions> (Functions { create, destroy }));
}

bool PresetListMaker::isInstalled()
{
    return EditorServices::has<Functions>();
}

PresetListMaker::Owned PresetListMaker::make (const juce::String& type,
                                              const juce::String& presetSubFolder,
                                              const juce::String& baseSubFolder,
                                              PresetListListener& listener,
                                              PresetSource& source)
{
    auto* maker = EditorServices::find<Functions>();

    if (maker == nullptr)
        return Owned (nullptr, Deleter {});

    return Owned (maker->create (type, presetSubFolder, baseSubFolder, listener, source), Deleter { maker->destroy });
}
