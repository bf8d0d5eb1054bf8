#include "modules/scratch/Scratcher.h"

#include "framework/audiodata/CopyableUndoableAction.h"
#include "framework/model/DialogService.h"
#include "framework/model/HistorySource.h"
#include "framework/model/VraktHistory.h"

#include <cmath>

namespace
{
// 0.1 with no gate time, 0.000005 with the longest.
double gainSpeedFor (double gateTime)
{
    return 0.1 - 0.099995 * std::pow (juce::jlimit (0.0, 1.0, gateTime), 0.1);
}

// A path from a document: anything but an absolute path names no file.
juce::File fileFromPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

template <typename T>
void performOrApply (T& target, const T& after, juce::Component* source, const juce::String& transactionName)
{
    if (auto* history = HistorySource::beginTransaction (transactionName, source))
        history->perform (new CopyableUndoableAction<T> (target, target, after));
    else
        target.copyFrom (after);
}
} // namespace

Scratcher::Scratcher()
    : XmlAble ("scratcher")
{
    time.setIconName ("clock");
    invertGate.setIconName ("gate");
    attackTime.setIconName ("attack");
    gateTime.setIconName ("clock");
    veloToAttack.setIconName ("veloToAttack");

    // These size the window, design the smoothers and divide: documents may not push them out of range.
    for (auto* parameter : { (Parameter*) &time, (Parameter*) &attackTime, (Parameter*) &gateTime, (Parameter*) &veloToAttack, (Parameter*) &tune })
        parameter->setClampedOnRead (true);

    time.setRecalculator (this);
    gateTime.setRecalculator (this);

    playBackRegion.setName ("PlayBackRegion");
    loop.addRegion (&playBackRegion);
    loop.addListener (this);
    loop.addMarker (&needleMarker);
    needleMarker.addChangeListener (this);
    needleMarker.addClassMessageListener (this);
    sample.addListener (this);
}

Scratcher::~Scratcher()
{
    masterReference.clear();
    needleMarker.removeChangeListener (this);
    needleMarker.removeClassMessageListener (this);
    sample.removeListener (this);
    loop.removeListener (this);
}

void Scratcher::prepare (int, double sampleRate)
{
    window.setGainSpeed (gainSpeedFor (gateTime.getValue()));
    window.setProcessingRate (sampleRate);
    grabWindow (true);
}

void Scratcher::recalculate (Parameter&)
{
    prepare (0, getSampleRate());
}

void Scratcher::grabWindow (bool whenNoData)
{
    // Inside an apply the render lock is held: the window is built once the apply lets go of it.
    if (applying.load())
    {
        windowStale = true;

        // The apply may have ended in between, its release finding nothing stale: then this builds it.
        if (applying.load() || ! windowStale.exchange (false))
            return;
    }

    // The sample's part changes only under the sample's lock, so holding it keeps the samples in place
    // while the window is built aside. The audio thread never takes this lock.
    const juce::ScopedLock sampleLock (sample.getLock());
    const double length = sample.getSampleRate() * time.getValue();
    const int needle = (int) needleMarker.getSamplePosition();

    if (auto* part = sample.getPart())
    {
        const juce::ScopedLock partLock (part->getLock());

        if (auto* data = part->getBuffer())
        {
            window.fill (data, length, needle);
            return;
        }
    }

    if (whenNoData)
        window.fill (nullptr, length, needle);
}

//==============================================================================
void Scratcher::audioDataWillChange()
{
    const juce::ScopedLock sl (getLock());
    sampleData = {};
}

void Scratcher::audioDataChanged (AudioDataPart* part)
{
    playBackRegion.setPart (part);
    needleMarker.setPart (part);

    SampleData fresh;

    if (part != nullptr)
    {
        const juce::ScopedLock partLock (part->getLock());

        if (auto* data = part->getBuffer(); data != nullptr && data->getNumChannels() > 0)
        {
            // Of a file with more channels the first two are its left and right.
            fresh.left = data->getReadPointer (0);
            fresh.right = data->getReadPointer (data->getNumChannels() > 1 ? 1 : 0);
            fresh.length = data->getNumSamples();
            fresh.sampleRate = part->getSampleRate();
            fresh.part = part;
        }
    }

    {
        const juce::ScopedLock sl (getLock());
        sampleData = fresh;
        ++sampleGeneration;
    }

    grabWindow (true);
    sample.sendChangeMessage();
    sendChangeMessage();
}

void Scratcher::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &needleMarker)
        grabWindow (false);
}

void Scratcher::markerPlaced (juce::Component* source, double position)
{
    Marker after;
    after.setPosition (true, position);
    performOrApply (needleMarker, after, source, "change marker");
}

void Scratcher::regionSelected (juce::Component* source, double start, double end)
{
    Region after;
    after.setName (playBackRegion.getName());
    after.setStartAndLength (true, (float) start, (float) (end - start));
    performOrApply (playBackRegion, after, source, "change region");
}

//==============================================================================
void Scratcher::writeAttributes (juce::XmlElement& element, int flags) const
{
    XmlAble::writeAttributes (element, flags);
    time.writeXmlElement (element, flags);
    element.setAttribute ("startpos", needleMarker.getPosition());
    element.setAttribute ("speed", window.getNeedleSpeed());
    element.addChildElement (sample.createXml().release());

    for (auto* parameter : { (const Parameter*) &tune, (const Parameter*) &invertGate, (const Parameter*) &attackTime, (const Parameter*) &veloToAttack, (const Parameter*) &gateTime })
        parameter->writeXmlElement (element, flags);

    controllers.writeAttributes (element, flags);
    element.addChildElement (playBackRegion.createXml ("playBackRegion").release());
}

void Scratcher::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    XmlAble::readAttributes (element, flags, history);
    controllers.readAttributes (element, flags, history);

    if (auto* region = element.getChildByName ("playBackRegion"))
        playBackRegion.restoreFromXml (*region);

    for (auto* parameter : { (Parameter*) &tune, (Parameter*) &invertGate, (Parameter*) &attackTime, (Parameter*) &veloToAttack, (Parameter*) &gateTime, (Parameter*) &time })
        parameter->readXmlElement (element, flags, history);

    if (const auto start = element.getDoubleAttribute ("startpos", 0.0); std::isfinite (start))
        needleMarker.setPosition (true, start);

    // Without a speed the needle would freeze; a missing or unreadable one keeps the current speed.
    if (const auto speed = element.getDoubleAttribute ("speed", window.getNeedleSpeed()); std::isfinite (speed))
        window.setNeedleSpeed (speed);

    if (auto* audioloop = element.getChildByName (AudioPart::getXmlTypeName()))
    {
        const auto* client = audioloop->getChildByName ("audiodataclient");

        // Loaded aside by prepareAttributes: the cache hands it over without a file being touched.
        if (preparedSample != nullptr && client != nullptr && preparedSample->getPart() != nullptr
            && fileFromPath (client->getStringAttribute ("path")) == preparedSample->getFile())
            sample.takeFileOf (*preparedSample);
        else
            sample.readFromXml (*audioloop);

        // A state that names a moved sample plays nothing until it is found, rather than the sample
        // it replaces: what the slot names, shows and plays agree.
        if (auto* part = sample.getPart(); part != nullptr && part->getFile() != sample.getFile())
            sample.releaseResource();

        sample.getResource (true);
    }
}

bool Scratcher::prepareAttributes (const juce::XmlElement& element, int flags)
{
    releasePreparedAttributes();

    // From here until the release the window waits, so that it is built outside the render lock.
    const bool prepared = prepareSample (element, flags);
    applying = prepared;
    return prepared;
}

bool Scratcher::prepareSample (const juce::XmlElement& element, int flags)
{
    const auto* audioloop = element.getChildByName (AudioPart::getXmlTypeName());
    const auto* client = audioloop != nullptr ? audioloop->getChildByName ("audiodataclient") : nullptr;

    if (client == nullptr || ! client->hasAttribute ("path"))
        return true;

    const auto file = fileFromPath (client->getStringAttribute ("path"));

    if (file != sample.getFile() && sample.getPart() != nullptr)
    {
        outgoingSample = std::make_unique<AudioPart>();
        outgoingSample->takeFileOf (sample);
        outgoingSample->getResource (true);
    }

    // The empty path clears the sample, and the sample in use needs nothing loaded.
    if (file == juce::File() || (file == sample.getFile() && sample.getPart() != nullptr))
        return true;

    // A moved sample is asked for: the slot goes on naming it and the editor offers to find it.
    if (! file.existsAsFile())
        return true;

    auto loaded = std::make_unique<AudioPart>();

    // Reads, checks and hashes the file and waits for its samples, all before the lock is taken. A host's
    // project still names a sample that cannot be read, as it names a missing one; a preset is refused.
    if (! loaded->setFile (file, true, true) || loaded->getPart() == nullptr)
    {
        if (flags == 0)
            return true;

        // Refused whole: without a word the user would take the unchanged sound for the preset's.
        juce::Logger::writeToLog ("the preset's sample cannot be read: " + file.getFullPathName());
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "open preset",
                                                 "The sample \"" + file.getFileName() + "\" cannot be read, so the preset was not applied. Nothing was changed.",
                                                 nullptr);
        return false;
    }

    preparedSample = std::move (loaded);
    return true;
}

void Scratcher::releasePreparedAttributes()
{
    preparedSample.reset();
    outgoingSample.reset();

    if (applying.exchange (false) && windowStale.exchange (false))
        grabWindow (true);
}
