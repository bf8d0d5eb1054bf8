#include "modules/tagging/TagGrit.h"

#include "framework/model/ParameterOption.h"
#include "framework/model/Translate.h"

TagGrit::TagGrit (Ostrima& m)
    : model (m)
{
    unrated.addOption (new ParameterOption ("off", juce::String(), 0.0));
    unrated.addOption (new ParameterOption ("on", juce::String(), 1.0));

    auto* translate = Translate::getInstance();
    cols.setExtraText (translate->getText ("Ostrima", "cols"));
    rows.setExtraText (translate->getText ("Ostrima", "rows"));
    unrated.setExtraText (translate->getText ("Ostrima", "zero"));
    quality.setExtraText (translate->getText ("Ostrima", "qualityFilter"));
}

TagGrit::~TagGrit()
{
    masterReference.clear();
}

juce::Array<int> TagGrit::getSelectedTagIds() const
{
    return selectedTags.getItemArray();
}

void TagGrit::requestCountUpdate (int flags)
{
    pendingFlags |= flags;
    countUpdater.triggerAsyncUpdate();
}

void TagGrit::CountUpdater::handleAsyncUpdate()
{
    // The per-tag counts are read with the result queries; a run settles every request made since
    // the last one, however many there were.
    grid.pendingFlags = 0;
    grid.sendChangeMessage();
}
