/*
 * Holds an analyser's settings by weak reference and keeps the client registered as their change
 * listener, moving that registration whenever the settings are swapped.
 */
#include "modules/analyser/AnalyzerClient.h"

#include "modules/analyser/AnalyserSettings.h"

AnalyzerClient::AnalyzerClient (int curveType)
    : type (curveType)
{
}

AnalyzerClient::~AnalyzerClient()
{
    if (auto* s = settings.get())
        s->removeChangeListener (this);
}

AnalyserSettings* AnalyzerClient::getSettings() const
{
    return settings.get();
}

void AnalyzerClient::setSettings (AnalyserSettings* newSettings)
{
    if (auto* s = settings.get())
        s->removeChangeListener (this);

    settings = newSettings;

    if (newSettings != nullptr)
    {
        newSettings->addChangeListener (this);
        // Called directly so the curve takes in the new settings without waiting for their next
        // change.
        changeListenerCallback (newSettings);
    }
}
