#pragma once

#include "framework/model/NamedObject.h"

class Parameter;

/** One named choice of a parameter: the text shown in menus and by the parameter's text for the
    value it stands for. */
class ParameterOption final : public SimpleNamableObject
{
public:
    /** Told when the user picks an option; answers true when it handled the choice itself. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual bool optionSelected (Parameter* parameter, ParameterOption* option) = 0;
    };

    ParameterOption (const juce::String& name, Listener* listener, void* data, double value);
    ParameterOption (const juce::String& name, const juce::String& iconName, double value);
    ~ParameterOption() override;

    double getValue() const { return value; }
    void* getData() const { return data; }
    Listener* getListener() const { return listener; }
    juce::String getIconName() const { return iconName; }

private:
    juce::String iconName;
    double value;
    void* data = nullptr;
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterOption)
};
