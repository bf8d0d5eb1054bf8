#pragma once

#include "framework/model/TypedAudioItemList.h"
#include "modules/analyser/AnalyserChannel.h"
#include "modules/analyser/AnalyserSettings.h"

class AnalyserReference;
class AnalyzerClient;

/** The base of every spectrum analyser: a list of the channels it shows, an instance name that other
    instances' views show, an id by which their references find it again, the analysed rate and the
    settings its curves use. Message thread only. */
class Analyser : public TypedAudioItemList<AnalyserChannel>, public SimpleNamableObject
{
    VRAKT_XMLABLE (Analyser)

    /** The settings outlive every analyser built on them. */
    explicit Analyser (AnalyserSettings* settings);
    ~Analyser() override;

    static juce::String getListName() { return "Tovu"; }

    /** Null once the settings are gone. */
    AnalyserSettings* getSettings() const { return settings.get(); }

    /** 2 ^ "order" of the settings. */
    int getFftSize() const;

    /** "release" ^ 0.1 of the settings. */
    virtual double getReleaseFactor() const;

    void setSampleRate (double rate) { sampleRate = rate; }
    double getSampleRate() const { return sampleRate; }

    /** The object whose name is the instance name (the owner's, set right after construction). */
    void setNameHolder (NamableObject* holder) { nameHolder = holder; }

    /** The name holder while it lives, else the analyser's own name. */
    NamableObject* getNameHolder() const;

    /** A new black channel of this analyser; concrete analysers make their own kind. */
    virtual std::unique_ptr<AnalyserChannel> createChannel();
    std::unique_ptr<AudioItem> newItem (const juce::XmlElement*) override { return createChannel(); }

    /** A new reference entry standing for this analyser; the caller owns it. */
    virtual AnalyserReference* createReference() = 0;

    /** A new curve object for one channel of a reference, owned by the caller; may be null. */
    virtual AnalyzerClient* getChannelCurve (int channelIndex, AnalyserReference* reference) = 0;

    virtual juce::Colour getChannelColour (int index) const = 0;
    virtual int getNumChannels() const { return size(); }

    /** "instanceName", then every channel's element in list order. */
    void writeItems (juce::XmlElement& element, int flags) const override;

    /** Under the channel list's lock, so that its readers see the old or the new channels: the
        instance name into the name holder, then the channels rebuilt from the children. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

private:
    juce::WeakReference<NamableObject> nameHolder;
    double sampleRate = 0.0;
    juce::WeakReference<AnalyserSettings> settings;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Analyser)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Analyser)
};
