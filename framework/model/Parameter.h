#pragma once

#include "framework/model/EnableAbleObject.h"
#include "framework/model/IconSource.h"
#include "framework/model/ModulationTarget.h"
#include "framework/model/ParamaterRecalculator.h"
#include "framework/model/ParameterOption.h"
#include "framework/model/UISource.h"

#include <atomic>
#include <optional>

class Parameter;

/** Formats a parameter's value and name for display. */
class ParameterTextConverter
{
public:
    virtual ~ParameterTextConverter() { masterReference.clear(); }

    /** By default the value with two decimal places. */
    virtual juce::String getValueText (const Parameter& p) const;

    /** By default the display name. */
    virtual juce::String getNameText (const Parameter& p) const;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterTextConverter)
};

/** Parses typed text into a parameter value. */
class ParameterTextReader
{
public:
    virtual ~ParameterTextReader() { masterReference.clear(); }

    virtual double getValueFromText (const Parameter& p, const juce::String& text) const = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterTextReader)
};

/** Told after every value change of a parameter it listens to. */
class ParameterListener
{
public:
    virtual ~ParameterListener() = default;

    virtual void parameterChanged (Parameter* source, juce::UndoManager* undoManager) = 0;
};

/** Told by a parameter's widget when the mouse is pressed on or released from the parameter. */
class ParameterInteractionListener
{
public:
    virtual ~ParameterInteractionListener() = default;

    virtual void parameterMouseDown (Parameter*, const juce::MouseEvent&) {}
    virtual void parameterMouseUp (Parameter*, const juce::MouseEvent&) {}
    virtual void parameterMouseEntered (Parameter*, const juce::MouseEvent&) {}
    virtual void parameterMouseExited (Parameter*, const juce::MouseEvent&) {}

    /** The parameter is being destroyed: let go of it. It is no longer a whole object then, so only
        its address may be compared. */
    virtual void parameterDeleted (Parameter*) {}
};

/** The widget that drives one or more linked parameters (the parameter slider); the parameter's
    context menu drives them all through it. */
class LinkedParameterControl
{
public:
    virtual ~LinkedParameterControl() = default;

    virtual juce::Array<juce::WeakReference<Parameter>> getLinkedParameters() const = 0;

    /** Passed on to the modulation menu. */
    virtual int getMenuOptions() const = 0;

    /** beginChange on every driven parameter, the last first. */
    virtual void beginChangeOfLinkedParameters() = 0;

    /** setValue with the editor's history on every driven parameter, under the editor's lock. */
    virtual void setValueOfLinkedParameters (double value) = 0;

    /** addUndoRecord with the editor's history on every driven parameter, the first first. */
    virtual void endChangeOfLinkedParameters (const juce::String& name) = 0;
};

/** An adjustable value inside a range: normalised mapping, text both ways, named options,
    listeners, undo steps, XML in list and object form, and the processing value the audio code
    reads. Every parameter has the sentinel value until its kind's constructor sets the default. */
class Parameter : public EnableAbleObject,
                  public ModulationTarget,
                  public virtual XmlAble,
                  public ParameterTextConverter,
                  public virtual IconSource,
                  public virtual UISource,
                  public ParameterListener
{
    VRAKT_XMLABLE (Parameter)

    /** No caller ever sets it, so the first setValue always applies and notifies. */
    static constexpr double sentinelValue = 345236256.12325346;

    explicit Parameter (const juce::String& name);
    ~Parameter() override;

    //==============================================================================
    /** The one place where the value changes: clamps, rounds onto the options, derives the
        processing values, recalculates, records undo, tells widgets and listeners. Setting the
        current value or a NaN does nothing. */
    void setValue (double v, juce::UndoManager* undoManager, const juce::String& transactionName, bool notifyDependents);
    double getValue() const noexcept { return value.load (std::memory_order_relaxed); }

    double getNormalisedValue() const;
    void setNormalisedValue (double n, juce::UndoManager* undoManager, bool notifyDependents);
    double getDefaultNormalisedValue() const;

    virtual double getMinimum() const { return 0.0; }
    virtual double getMaximum() const { return 1.0; }
    virtual double getDefaultValue() const { return 0.0; }
    double getRange() const { return getMaximum() - getMinimum(); }

    /** Where the audio code's values come from; kinds derive theirs here. */
    virtual void setProcessingValue (double v);

    //==============================================================================
    /** Remembers the normalised value as the start of a gesture and answers it. */
    double beginChange();
    double getChangeStartValue() const { return changeStartValue; }

    /** Records one undo step from the gesture start to the current value, unless they are equal. A
        transaction name begins the transaction 'change "name"'; without one the step joins the
        open transaction. */
    void addUndoRecord (juce::UndoManager* undoManager, const juce::String& transactionName);

    /** Sets the value delta * scale normalised units away from the gesture start. */
    virtual void setFromDrag (double delta, double scale);
    virtual void prepareDrag() {}
    virtual double getDragStepSize (juce::ModifierKeys modifiers, bool fine) const = 0;

    void setUndoable (bool shouldBeUndoable) { undoable = shouldBeUndoable; }

    //==============================================================================
    virtual juce::String getText() const;

    ParameterTextReader* getTextReader() const { return textReader.get(); }
    void setTextReader (ParameterTextReader* reader) { textReader = reader; }
    ParameterTextConverter* getTextConverter() const { return textConverter.get(); }
    void setTextConverter (ParameterTextConverter* converter);

    using SimpleNamableObject::setName;
    /** Renames both the object and its element tag. */
    void setName (const juce::String& newName) override;

    /** The documentation title of the help key, else the description, else the name. */
    juce::String getDisplayName() const;
    void setDescription (const juce::String& newDescription);
    void setExtraText (const juce::String& text) { extraText = text; }
    juce::String getExtraText() const { return extraText; }
    void setHelpKey (const juce::String& key) { helpKey = key; }
    /** The help key, or the name with its first character in upper case. */
    juce::String getHelpKey() const;

    juce::String getIconName() const override;
    void setIconName (const juce::String& name);

    std::unique_ptr<juce::Component> createEditor() override;

    //==============================================================================
    void addOption (ParameterOption* option);
    int getNumOptions() const { return options.size(); }
    const juce::OwnedArray<ParameterOption>& getOptions() const { return options; }
    bool hasOptions() const { return optionsEnabled && ! options.isEmpty(); }
    void setOptionsEnabled (bool shouldBeEnabled) { optionsEnabled = shouldBeEnabled; }
    bool getIgnoreOptions() const { return ignoreOptions; }

    /** The first option whose value or data matches, or null. */
    ParameterOption* getCurrentOption() const;
    void* getSelectedOptionData() const { return selectedOptionData; }
    void setSelectedOptionData (void* data) { selectedOptionData = data; }

    /** Adds one item per option (ids firstId + 1 ...) and answers the id after the last. */
    int addOptionsToMenu (juce::PopupMenu& menu, int firstId) const;
    void selectOptionFromMenu (int menuResult, int idOffset, juce::UndoManager* undoManager);
    void showOptionsMenu (juce::UndoManager* undoManager);

    /** The context menu of the widget that drives this parameter (and its linked ones). */
    virtual void showPopupMenu (LinkedParameterControl& control);

    //==============================================================================
    void addListener (ParameterListener* listener);
    void removeListener (ParameterListener* listener);

    /** Follows the source's value. */
    void parameterChanged (Parameter* source, juce::UndoManager* undoManager) override;

    void addInteractionListener (ParameterInteractionListener* listener);
    void removeInteractionListener (ParameterInteractionListener* listener);
    int getNumInteractionListeners() const { return interactionListeners.size(); }
    ParameterInteractionListener* getInteractionListener (int index) const { return interactionListeners[index]; }

    void setRecalculator (ParamaterRecalculator* r) { recalculator = r; }
    ParamaterRecalculator* getRecalculator() const { return recalculator.get(); }

    //==============================================================================
    bool isReadOnly() const { return readOnly; }
    bool isUnbuffered() const { return unbuffered; }
    bool isLocked() const { return locked; }
    bool isDrawnFromOrigin() const { return drawnFromOrigin; }
    double getDisplayOrigin() const { return displayOrigin; }
    void setDisplayOrigin (double origin);

    /** Reads from state, presets and dropped XML clamp the parameter into its range, which every
        parameter does unless told otherwise here; only one whose value reaches no buffer index,
        divisor, filter design or gain may take values outside it. */
    void setClampedOnRead (bool shouldClamp) { clampedOnRead = shouldClamp; }
    bool isClampedOnRead() const { return clampedOnRead; }

    /** While one lives on this thread, every read that clamps a value, or refuses a non-finite one
        (the parameter takes its default), is noted; it logs them in one line when it goes. Made
        around the read of one file or state. */
    class ScopedReadReport final
    {
    public:
        explicit ScopedReadReport (const juce::String& sourceName);
        ~ScopedReadReport();

        /** The names of the parameters whose stored values were out of range or not finite. */
        const juce::StringArray& getNames() const noexcept { return names; }

        static void note (const juce::String& parameterName);

    private:
        juce::String source;
        juce::StringArray names;
        ScopedReadReport* const previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedReadReport)
    };

    //==============================================================================
    /** List form: a "parameter" element named by the name and the suffix. */
    virtual std::unique_ptr<juce::XmlElement> createXml (const juce::String& suffix, int flags) const;
    virtual void writeToXml (juce::XmlElement& parent, int flags, const juce::String& suffix) const;
    /** Reads the value clamped into the range (unless told otherwise); a non-finite value gives the
        default. A locked parameter reads nothing. */
    virtual void readFromXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager, const juce::String& suffix);
    const juce::XmlElement* findXmlElement (const juce::XmlElement& parent, const juce::String& suffix) const;

    /** Object form; the name and "value", then the modulations. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    /** A locked parameter refuses it whenever the flags are not 0; an absent name keeps the name. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** Rounds to the nearest integer, halves to even, whatever the floating-point environment. */
    static double roundHalfToEven (double v) noexcept;

protected:
    /** Stores the value without any of setValue's consequences (a snapping kind stores its rounding). */
    void storeValue (double v) noexcept { value.store (v, std::memory_order_relaxed); }
    void setClampToRangeFlag (bool shouldClamp) { clampToRange = shouldClamp; }
    void setDrawnFromOrigin (bool shouldDraw) { drawnFromOrigin = shouldDraw; }
    juce::String getOwnIconName() const { return iconName; }

private:
    bool optionMatches (const ParameterOption& option) const;
    double normalise (double v) const;
    double clampToLimits (double v) const;
    /** A value from a document as it may enter: the default when not finite, clamped when required. */
    std::optional<double> acceptRead (double v) const;
    juce::String formatValue() const;

    std::atomic<double> value { sentinelValue };
    double changeStartValue = 0.0;
    bool clampToRange = true;
    bool undoable = true;
    bool optionsEnabled = true;
    bool ignoreOptions = false;
    bool readOnly = false;
    bool unbuffered = false;
    bool locked = false;
    bool drawnFromOrigin = false;
    bool clampedOnRead = true;
    double displayOrigin = 0.0;
    juce::String iconName, helpKey, description, extraText;
    void* selectedOptionData = nullptr;
    juce::OwnedArray<ParameterOption> options;
    juce::Array<ParameterListener*> listeners;
    juce::Array<ParameterInteractionListener*> interactionListeners;
    juce::WeakReference<ParamaterRecalculator> recalculator;
    juce::WeakReference<ParameterTextConverter> textConverter;
    juce::WeakReference<ParameterTextReader> textReader;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Parameter)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Parameter)
};
