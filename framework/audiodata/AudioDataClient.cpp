/*
 * Keeps what identifies an audio file (path, digest, uid) apart from the loaded part, so a client
 * can name a file whose audio it does not hold. setFile and readFromXml set that identity;
 * createResource makes a part from it, and useResource checks an offered part against it. switchTo
 * then swaps the part and the cached channel pointers under the client's lock, between the two
 * listener calls. The digest has to be known before the resource is asked for, because
 * createResource passes it on and matches compares with it.
 */
#include "framework/audiodata/AudioDataClient.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/model/AudioThreadLocks.h"
#include <juce_cryptography/juce_cryptography.h>

namespace
{
bool canDecode (const juce::File& file, bool logRefusal = true)
{
    juce::String error;

    if (AudioFormatManagerEx::getInstance()->openCheckedReader (file, error) != nullptr)
        return true;

    if (logRefusal)
        juce::Logger::writeToLog (error);

    return false;
}

// A path from a document: anything but an absolute path names no file.
juce::File fileFromPath (const juce::String& path)
{
    // A relative path such as loop.wav gives the empty file, which makes setFile clear the client;
    // it is not resolved against the working directory.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

AudioDataClient::AudioDataClient (bool clientNeedsNoSamples, ResourceManager* cache)
    : ResourceClient (cache)
    , XmlAble ("audiodataclient")
    , samplesNotNeeded (clientNeedsNoSamples)
{
}

AudioDataClient::~AudioDataClient()
{
    // Weak references read null from here on, before any member is destroyed.
    masterReference.clear();
}

bool AudioDataClient::isValidMD5 (const juce::String& text)
{
    return text.length() == 32 && text.containsOnly ("0123456789abcdefABCDEF");
}

juce::String AudioDataClient::computeMD5 (const juce::File& f)
{
    VRAKT_EXPECT_NO_AUDIO_LOCK ("hashing an audio file");

    if (! SalvikFile::isRegularFile (f))
        return {};

    juce::FileInputStream stream (f);

    if (! stream.openedOk())
        return {};

    return juce::MD5 (stream, -1).toHexString();
}

bool AudioDataClient::holdsPartOf (const juce::File& f) const noexcept
{
    return part != nullptr && part->getFile() == f;
}

bool AudioDataClient::setFile (const juce::File& newFile, bool load, bool wait)
{
    if (newFile == file)
    {
        // Named again while still missing and not held (a state read anew): asked for again.
        if (file != juce::File() && part == nullptr && ! SalvikFile::isRegularFile (file))
            SalvikFileList::getInstance()->add (new SalvikFile (this, file));

        // Reached after takeFileOf or a setFile without load, when the path is already known but
        // its part is not yet attached.
        if (load && file != juce::File() && ! holdsPartOf (file) && SalvikFile::isRegularFile (file))
            getResource (wait);

        return file == juce::File() || ! load || holdsPartOf (file);
    }

    const bool regular = SalvikFile::isRegularFile (newFile);

    // The format is checked before the digest is, so that no time goes on reading what cannot be played.
    const bool decodable = regular && canDecode (newFile);

    // Refused before any member has changed, so there is nothing to restore.
    if (load && regular && ! decodable)
        return false;

    const auto previousFile = file;
    const auto previousMD5 = md5;
    const auto previousUid = uid;

    // The uid and digest go with the old path: matches accepts a part on its uid alone, so a uid
    // kept here could let the former audio back in.
    uid = juce::Uuid::null();
    file = newFile;
    md5.clear();

    if (file == juce::File())
    {
        releaseResource();
        return true;
    }

    if (! regular)
    {
        SalvikFileList::getInstance()->add (new SalvikFile (this, file));
        return false;
    }

    // Reached only without load: the path stays with an empty digest, which readFromXml may then
    // fill with the stored one.
    if (! decodable)
        return false;

    md5 = computeMD5 (file);

    if (! load)
        return true;

    getResource (wait);

    if (holdsPartOf (file))
        return true;

    // A read that failed half-way leaves the client with what it had.
    file = previousFile;
    md5 = previousMD5;
    uid = previousUid;
    return false;
}

void AudioDataClient::takeFileOf (const AudioDataClient& prepared)
{
    // The part and the channel pointers stay as they are until the resource is asked for, so the
    // audio held so far remains readable in between.
    file = prepared.file;
    md5 = prepared.md5;
    uid = prepared.uid;
}

bool AudioDataClient::isFileAcceptable (const juce::File& candidate)
{
    if (! SalvikFile::isRegularFile (candidate) || ! canDecode (candidate, false))
        return false;

    // The digest is compared last because it reads the whole file; when none is remembered, being
    // decodable is enough.
    return ! isMD5Known() || computeMD5 (candidate) == md5;
}

bool AudioDataClient::acceptsData (AudioDataPart*)
{
    return true;
}

void AudioDataClient::addListener (AudioDataClientListener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.addIfNotAlreadyThere (listener);
}

void AudioDataClient::removeListener (AudioDataClientListener* listener)
{
    const juce::ScopedLock sl (lock);
    listeners.removeAllInstancesOf (listener);
}

std::unique_ptr<juce::XmlElement> AudioDataClient::createClientXml() const
{
    auto element = std::make_unique<juce::XmlElement> ("audiodataclient");
    element->setAttribute ("path", file.getFullPathName());
    element->setAttribute ("md5", md5);

    if (! uid.isNull())
        element->setAttribute ("uid", uid.toString());

    return element;
}

void AudioDataClient::readFromXml (const juce::XmlElement& element)
{
    if (element.hasAttribute ("path"))
    {
        setFile (fileFromPath (element.getStringAttribute ("path")), false, false);

        // The stored digest is what a missing (or unreadable) file is relocated by; a file that is there
        // has its own.
        const auto stored = element.getStringAttribute ("md5");

        // computeMD5 gives lower-case digits and isFileAcceptable compares digests as text, so a
        // stored digest in capitals would otherwise never match.
        if (md5.isEmpty() && isValidMD5 (stored))
            md5 = stored.toLowerCase();
    }
    else if (element.hasAttribute ("uid"))
    {
        uid = juce::Uuid (element.getStringAttribute ("uid"));
    }
}

void AudioDataClient::writeAttributes (juce::XmlElement& element, int) const
{
    element.addChildElement (createClientXml().release());
}

void AudioDataClient::readAttributes (const juce::XmlElement& element, int, VraktHistory*)
{
    if (auto* child = element.getChildByName ("audiodataclient"))
        AudioDataClient::readFromXml (*child);
}

Resource* AudioDataClient::createResource()
{
    // setFile can keep a path that is missing or cannot be decoded, so both are checked again;
    // null means there is no part to offer.
    if (! SalvikFile::isRegularFile (file) || ! canDecode (file))
        return nullptr;

    return new AudioDataPart (file, md5);
}

bool AudioDataClient::matches (const AudioDataPart& candidate) const
{
    if (candidate.getLoadError().isNotEmpty())
        return false;

    // A null uid stands for no id, so it is ruled out before the comparison.
    return candidate.matchesFile (file, md5) || (! uid.isNull() && candidate.getId() == uid);
}

void AudioDataClient::tellWillChange()
{
    // Runs backwards so that a listener may remove itself during its own call, the lock being
    // re-entrant, without another one being skipped.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* l = listeners[i])
            l->audioDataWillChange();
}

void AudioDataClient::tellChanged()
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* l = listeners[i])
            l->audioDataChanged (part);
}

void AudioDataClient::takePart (AudioDataPart* newPart)
{
    part = newPart;
    // Emptied first, so that with no part, or one without samples in memory, the audio thread
    // finds length 0 and not the pointers of the former part.
    channels = {};

    if (part == nullptr)
        return;

    const juce::ScopedLock partLock (part->getLock());

    if (auto* buffer = part->getBuffer(); buffer != nullptr && buffer->getNumChannels() > 0)
    {
        channels.left = buffer->getReadPointer (0);
        channels.right = buffer->getReadPointer (buffer->getNumChannels() > 1 ? 1 : 0);
        channels.length = buffer->getNumSamples();
    }
}

void AudioDataClient::switchTo (AudioDataPart* newPart)
{
    const juce::ScopedLock sl (lock);
    tellWillChange();

    // For the part already held, the listeners are still told, but the pointers stay and no change
    // message goes out from here.
    if (newPart != part)
    {
        takePart (newPart);
        sendChangeMessage();
    }

    tellChanged();
}

bool AudioDataClient::useResource (Resource* offeredResource)
{
    if (offeredResource == nullptr)
    {
        if (! acceptsData (nullptr))
            return false;

        switchTo (nullptr);
        return true;
    }

    auto* offered = dynamic_cast<AudioDataPart*> (offeredResource);

    if (offered == nullptr || ! matches (*offered) || ! acceptsData (offered))
        return false;

    switchTo (offered);
    // Sent even for the part already held, where switchTo sends none.
    sendChangeMessage();
    return true;
}

AudioDataClient::Channels AudioDataClient::getChannels() const noexcept
{
    const juce::ScopedLock sl (lock);
    // This returns a copy and lets go of the lock, so the pointers in it hold only while the
    // caller has the lock itself.
    return channels;
}

double AudioDataClient::getSampleRate() const noexcept
{
    return part != nullptr ? part->getSampleRate() : 0.0;
}

int AudioDataClient::getNumChannels() const noexcept
{
    return part != nullptr ? part->getNumChannels() : 0;
}

double AudioDataClient::getLength() const
{
    return part != nullptr ? part->getLength() : 0.0;
}
