#pragma once

#include "framework/audiodata/AudioDataPart.h"
#include "framework/audiodata/Resource.h"
#include "framework/model/FileReciever.h"
#include "framework/model/XmlAble.h"

/** Told, under the client's lock, before and after the audio of an AudioDataClient changes. */
class AudioDataClientListener
{
public:
    virtual ~AudioDataClientListener() = default;

    /** The client's new part, or null when it has none any more. */
    virtual void audioDataChanged (AudioDataPart* part) = 0;
    virtual void audioDataWillChange() {}
};

/** A reference to one audio file, by path, MD5 and uid, that shares the file's loaded audio with every
    other client of the same content through the resource cache.

    A file that is missing goes to the relocation list, and a relocated file is taken only when its
    content has the digest this client remembers.

    The audio thread reads the samples through the cached channel pointers, allocation-free, for as long
    as it holds the client's lock; the message thread swaps parts only under that lock, and a part is
    never freed while a client still points into it:

        const juce::ScopedTryLock sl (client.getLock());
        if (sl.isLocked())
            if (const auto channels = client.getChannels(); channels.length > 0)
                read channels.left[i] and channels.right[i] for i in -margin .. length + margin - 1

    Listeners are told under the same lock, so a listener that works long (a file read) delays the
    audio thread; a ScopedTryLock there lets the block go silent rather than wait. */
class AudioDataClient : public ResourceClient,
                        public FileReciever,
                        public XmlAble
{
    VRAKT_XMLABLE (AudioDataClient)

    /** samplesNotNeeded: the client needs only the overview, so the part may leave the samples on disk.
        cache null means the process-wide one. */
    explicit AudioDataClient (bool samplesNotNeeded, ResourceManager* cache = nullptr);
    ~AudioDataClient() override;

    /** Points the client at a file and computes its digest; with load it also attaches the file's part
        (from the cache, or newly read, waiting for the read when asked to).

        The same file again does no work (it only attaches a part when load finds none). A missing file is
        taken and queued for relocation, the audio left as it was. With load, a file that cannot be
        decoded or read leaves the client as it was. Answers whether the client now holds the file, with
        its audio when load was asked for; the empty file clears the client and answers true. */
    bool setFile (const juce::File& newFile, bool load, bool wait);

    /** Points the client at the file another client already holds, with its digest and uid, reading
        nothing: the owner then asks for the resource, which the cache holds through the other client.
        How a file loaded aside is taken under a lock. */
    void takeFileOf (const AudioDataClient& prepared);

    /** The relocation list's hand-over: loads the file. */
    void setFile (const juce::File& newFile) override { setFile (newFile, true, false); }
    juce::File getFile() const override { return file; }

    /** A candidate for a missing file: a regular audio file whose content has the remembered digest,
        when one is remembered. */
    bool isFileAcceptable (const juce::File& candidate) override;

    /** Whether the part may become this client's; the sample slot answers true for every part. */
    virtual bool acceptsData (AudioDataPart* offered);

    void addListener (AudioDataClientListener* listener);
    void removeListener (AudioDataClientListener* listener);

    /** An "audiodataclient" element: "path", "md5" and, when there is one, "uid". */
    std::unique_ptr<juce::XmlElement> createClientXml() const;

    /** Reads an "audiodataclient" element: the path (a missing file goes to the relocation list) with
        its digest, or else only the uid. It loads nothing: the owner asks for the resource afterwards. */
    virtual void readFromXml (const juce::XmlElement& element);

    /** The element holds the "audiodataclient" child. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    Resource* createResource() override;
    bool useResource (Resource* offeredResource) override;
    bool needsDataInMemory() const override { return ! samplesNotNeeded; }

    /** The samples as the audio thread reads them; valid while getLock() is held. Reads up to
        AudioDataPart::margin samples past either end find zeros. */
    struct Channels
    {
        const float* left = nullptr;
        const float* right = nullptr; // left again for a part of one channel
        int length = 0; // 0 without samples in memory
    };

    Channels getChannels() const noexcept;
    juce::CriticalSection& getLock() const noexcept { return lock; }

    AudioDataPart* getPart() const noexcept { return part; }
    double getSampleRate() const noexcept;
    int getNumChannels() const noexcept;
    double getLength() const;
    const juce::String& getMD5() const noexcept { return md5; }
    const juce::Uuid& getUid() const noexcept { return uid; }

    /** A digest is known only as 32 hexadecimal digits; anything else is no digest at all. */
    bool isMD5Known() const { return isValidMD5 (md5); }
    static bool isValidMD5 (const juce::String& text);

    /** The digest of the file's content, read in small chunks; empty for anything but a regular file. */
    static juce::String computeMD5 (const juce::File& file);

private:
    bool holdsPartOf (const juce::File& f) const noexcept;
    bool matches (const AudioDataPart& candidate) const;
    void takePart (AudioDataPart* newPart);
    void switchTo (AudioDataPart* newPart);
    void tellWillChange();
    void tellChanged();

    const bool samplesNotNeeded;
    juce::String md5;
    juce::Uuid uid { juce::Uuid::null() };
    juce::File file;
    mutable juce::CriticalSection lock;
    juce::Array<AudioDataClientListener*> listeners;
    AudioDataPart* part = nullptr;
    Channels channels;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioDataClient)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDataClient)
};
