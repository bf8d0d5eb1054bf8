#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An object with a user-visible name that broadcasts its changes. */
class NamedObject : public virtual juce::ChangeBroadcaster
{
public:
    NamedObject() = default;
    ~NamedObject() override;

    virtual juce::String getName() const = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (NamedObject)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamedObject)
};

/** A named object the user can rename; it listens to the label that shows its name, so editing the
    label renames it at once (without an undo step). */
class NamableObject : public juce::Label::Listener, public virtual NamedObject
{
public:
    NamableObject() = default;
    ~NamableObject() override;

    void labelTextChanged (juce::Label* label) override;

    virtual void setName (const juce::String& name) = 0;
    virtual bool isNameReadOnly() const { return false; }

    /** When set, the next name label of this object that becomes visible opens its editor and
        clears the flag (used right after an object is created, so the user can name it). */
    void setRenamePending (bool shouldOpenEditor) { renamePending = shouldOpenEditor; }
    bool isRenamePending() const { return renamePending; }

private:
    bool renamePending = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NamableObject)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamableObject)
};

/** A namable object that stores its name and a read-only flag.

    A subclass that overrides one of the two setName overloads brings the other back with
    `using SimpleNamableObject::setName;`. */
class SimpleNamableObject : public virtual NamableObject
{
public:
    SimpleNamableObject() = default;
    ~SimpleNamableObject() override;

    /** Stores the name; nameChanged runs when it differs from the previous one or when forced. */
    virtual void setName (const juce::String& newName, bool forceNotify);
    virtual void setNameIfChanged (const juce::String& newName) { setName (newName, false); }
    juce::String getName() const override { return currentName; }
    virtual void setNameReadOnly (bool shouldBeReadOnly);
    bool isNameReadOnly() const override { return nameReadOnly; }

    /** Sends a change message; subclasses override it to react to renames. */
    virtual void nameChanged() { sendChangeMessage(); }

    void setName (const juce::String& newName) override { setName (newName, false); }

private:
    bool nameReadOnly = false;
    juce::String currentName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleNamableObject)
};
