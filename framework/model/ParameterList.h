#pragma once

#include "framework/model/Parameter.h"

/** Something whose parameters editors can enumerate. */
class ParameterSource : public virtual juce::ChangeBroadcaster
{
public:
    ~ParameterSource() override = default;

    virtual int getNumParameters() = 0;
    virtual Parameter* getParameter (int index) = 0;
};

/** A named set of parameters that owns them, looks them up by key and persists them in one
    "parameters" element; the frame's list "pluginParameters" is what the host sees. */
class ParameterList : public juce::ChangeListener, public ParameterSource, public virtual juce::ChangeBroadcaster, public SimpleNamableObject
{
public:
    ParameterList();
    ~ParameterList() override;

    /** Takes ownership; an empty key means the parameter's display name. A later parameter with the
        same key takes the key over, and both stay in the list. */
    void addParameter (Parameter* parameter, const juce::String& key = {});

    int size() const { return parameters.size(); }
    int getNumParameters() override { return parameters.size(); }
    Parameter* getUnchecked (int index) const { return parameters.getUnchecked (index); }
    Parameter* getParameter (int index) override { return parameters.getUnchecked (index); }

    /** The parameter under a key, or null. */
    Parameter* findParameter (const juce::String& key) const { return parametersByKey[key]; }
    juce::String getKey (int index) const { return keys[index]; }

    int indexOf (const Parameter* parameter) const { return parameters.indexOf (parameter); }
    juce::Array<Parameter*> getParameters() const;

    /** The host parameter name. */
    juce::String getParameterName (int index) const { return parameters.getUnchecked (index)->getDisplayName(); }

    /** Forgets every parameter without deleting it, for owners whose parameters are members. */
    void releaseAll();

    /** A "parameters" element named by the list, its children in reverse list order. */
    void writeToXml (juce::XmlElement& parent, int flags) const;

    /** Reads from the first "parameters" child that is unnamed or carries this list's name, else
        from the parent itself; each parameter finds its own child by name. */
    void readFromXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager);

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

private:
    void stopListening();

    juce::HashMap<juce::String, Parameter*> parametersByKey { 101 };
    juce::StringArray keys;
    juce::OwnedArray<Parameter> parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterList)
};
