#include "framework/model/Parameter.h"

#include "framework/model/DialogService.h"
#include "framework/model/EditorServices.h"
#include "framework/model/HelpTitles.h"
#include "framework/model/IconProvider.h"
#include "framework/model/ParameterChangeHistoryItem.h"
#include "framework/model/ParameterEditorServices.h"
#include "framework/model/VraktHistory.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// "Neither less nor greater": a NaN on either side counts as equal.
bool sameValue (double a, double b) noexcept
{
    return ! (a < b) && ! (a > b);
}
} // namespace

juce::String ParameterTextConverter::getValueText (const Parameter& p) const
{
    return juce::String (p.getValue(), 2);
}

juce::String ParameterTextConverter::getNameText (const Parameter& p) const
{
    return p.getDisplayName();
}

Parameter::Parameter (const juce::String& parameterName)
    : textConverter (this)
{
    setName (parameterName);
}

Parameter::~Parameter()
{
    masterReference.clear();

    // A listener may remove itself (or another) while it hears of it.
    while (! interactionListeners.isEmpty())
        interactionListeners.removeAndReturn (interactionListeners.size() - 1)->parameterDeleted (this);
}

double Parameter::roundHalfToEven (double v) noexcept
{
    const double lower = std::floor (v);
    const double fraction = v - lower;

    if (fraction > 0.5)
        return lower + 1.0;

    if (fraction < 0.5)
        return lower;

    return std::fmod (lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

//==============================================================================
double Parameter::normalise (double v) const
{
    const double min = getMinimum();
    const double max = getMaximum();

    // An empty range has no position in it; 0 keeps hosts and undo steps finite.
    if (sameValue (min, max))
        return 0.0;

    return (v - min) / (max - min);
}

double Parameter::getNormalisedValue() const
{
    return normalise (getValue());
}

double Parameter::getDefaultNormalisedValue() const
{
    return normalise (getDefaultValue());
}

void Parameter::setNormalisedValue (double n, juce::UndoManager* undoManager, bool notifyDependents)
{
    const double min = getMinimum();
    setValue (min + n * (getMaximum() - min), undoManager, {}, notifyDependents);
}

double Parameter::clampToLimits (double v) const
{
    // Maximum first, so that on an inverted range the minimum wins.
    v = juce::jmin (v, getMaximum());
    return v < getMinimum() ? getMinimum() : v;
}

void Parameter::setValue (double v, juce::UndoManager* undoManager, const juce::String& transactionName, bool notifyDependents)
{
    if (sameValue (v, getValue()))
        return;

    if (clampToRange)
        v = clampToLimits (v);

    if (undoManager != nullptr)
        changeStartValue = getNormalisedValue();

    if (! options.isEmpty() && ! std::any_of (options.begin(), options.end(), [v] (const ParameterOption* o)
                                              { return o->getValue() == v; }))
        v = roundHalfToEven (v);

    storeValue (v);
    setProcessingValue (v);

    if (auto* r = recalculator.get())
        r->recalculate (*this);

    if (notifyDependents)
    {
        for (int i = getNumConnections(); --i >= 0;)
            getConnection (i)->targetChanged();
    }

    if (undoManager != nullptr)
        addUndoRecord (undoManager, transactionName);

    sendChangeMessage();

    // By index: a listener may register or remove listeners of other parameters while it is told.
    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked (i)->parameterChanged (this, undoManager);
}

void Parameter::setProcessingValue (double v)
{
    storeProcessingValue ((float) v);
}

//==============================================================================
double Parameter::beginChange()
{
    changeStartValue = getNormalisedValue();
    return changeStartValue;
}

void Parameter::addUndoRecord (juce::UndoManager* undoManager, const juce::String& transactionName)
{
    if (undoManager == nullptr || ! undoable)
        return;

    const double now = getNormalisedValue();

    if (sameValue (changeStartValue, now))
        return;

    if (transactionName.isNotEmpty())
        undoManager->beginNewTransaction ("change \"" + transactionName + "\"");

    undoManager->perform (new ParameterChangeHistoryItem (this, now));
}

void Parameter::setFromDrag (double delta, double scale)
{
    const double n = changeStartValue + delta * scale;
    const double min = getMinimum();
    setValue (min + n * (getMaximum() - min), nullptr, {}, true);
}

//==============================================================================
bool Parameter::optionMatches (const ParameterOption& option) const
{
    return (option.getData() != nullptr && option.getData() == selectedOptionData)
           || option.getValue() == getValue();
}

juce::String Parameter::formatValue() const
{
    if (auto* converter = textConverter.get())
        return converter->getValueText (*this);

    return juce::String (getValue(), 3);
}

juce::String Parameter::getText() const
{
    if (options.isEmpty() || ignoreOptions)
        return formatValue();

    // A switch shows its second option for every value that is not the first's.
    if (options.size() == 2)
        return optionMatches (*options.getUnchecked (0)) ? options.getUnchecked (0)->getName()
                                                         : options.getUnchecked (1)->getName();

    for (int i = options.size(); --i >= 0;)
        if (optionMatches (*options.getUnchecked (i)))
            return options.getUnchecked (i)->getName();

    return formatValue();
}

void Parameter::setTextConverter (ParameterTextConverter* converter)
{
    if (converter == textConverter.get())
        return;

    textConverter = converter;
    sendChangeMessage();
}

void Parameter::setName (const juce::String& newName)
{
    setXmlName (newName);
    SimpleNamableObject::setName (newName, false);
}

juce::String Parameter::getDisplayName() const
{
    const auto title = HelpTitles::getInstance().getTitle (getHelpKey());

    if (title.isNotEmpty())
        return title;

    return description.isNotEmpty() ? description : getName();
}

void Parameter::setDescription (const juce::String& newDescription)
{
    description = newDescription;
    sendChangeMessage();
}

juce::String Parameter::getHelpKey() const
{
    if (helpKey.isNotEmpty())
        return helpKey;

    const auto n = getName();
    return n.substring (0, 1).toUpperCase() + n.substring (1);
}

juce::String Parameter::getIconName() const
{
    if (auto* option = getCurrentOption())
        if (option->getIconName().isNotEmpty())
            return option->getIconName();

    return iconName;
}

void Parameter::setIconName (const juce::String& newIconName)
{
    iconName = newIconName;
    sendChangeMessage();
}

std::unique_ptr<juce::Component> Parameter::createEditor()
{
    if (auto* services = EditorServices::find<ParameterEditorServices>())
        return services->createParameterEditor (*this);

    return nullptr;
}

void Parameter::setDisplayOrigin (double origin)
{
    if (sameValue (origin, displayOrigin))
        return;

    displayOrigin = origin;
    sendChangeMessage();
}

//==============================================================================
void Parameter::addOption (ParameterOption* option)
{
    if (option != nullptr)
        options.add (option);
}

ParameterOption* Parameter::getCurrentOption() const
{
    for (auto* option : options)
        if (optionMatches (*option))
            return option;

    return nullptr;
}

int Parameter::addOptionsToMenu (juce::PopupMenu& menu, int firstId) const
{
    if (options.isEmpty())
        return firstId + 1;

    const auto* current = getCurrentOption();

    for (int j = 0; j < options.size(); ++j)
    {
        const auto* option = options.getUnchecked (j);
        juce::PopupMenu::Item item (option->getName());
        item.itemID = firstId + 1 + j;
        item.isTicked = option == current;
        item.image = IconProvider::createIconFor (option->getIconName(), item.isTicked);

        menu.addItem (std::move (item));
    }

    return firstId + 1 + options.size();
}

void Parameter::selectOptionFromMenu (int menuResult, int idOffset, juce::UndoManager* undoManager)
{
    if (menuResult == 0)
        return;

    auto* option = options[menuResult - idOffset - 1];

    if (option == nullptr)
        return;

    if (undoManager != nullptr)
        changeStartValue = getNormalisedValue();

    auto* listener = option->getListener();

    if (listener == nullptr || ! listener->optionSelected (this, option))
    {
        setValue (option->getValue(), nullptr, {}, true);
        selectedOptionData = option->getData();
    }

    if (undoManager != nullptr)
        addUndoRecord (undoManager, {});
}

void Parameter::showOptionsMenu (juce::UndoManager* undoManager)
{
    if (! hasOptions())
        return;

    juce::PopupMenu menu;
    addOptionsToMenu (menu, 0);
    selectOptionFromMenu (DialogService::getCurrent().showMenu (menu, {}), 0, undoManager);
}

void Parameter::showPopupMenu (LinkedParameterControl& control)
{
    juce::PopupMenu menu;
    const int n = addOptionsToMenu (menu, 0);
    menu.addSeparator();

    if (control.getLinkedParameters().size() >= 2)
        menu.addSectionHeader (getName() + ":");

    addModulationMenu (menu, control.getMenuOptions());

    auto* component = dynamic_cast<juce::Component*> (&control);
    const int result = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (component));
    handleModulationMenuResult (result, component, control.getMenuOptions());

    if (result == 0 || result >= n)
        return;

    auto* option = options[result - 1];

    if (option == nullptr)
        return;

    control.beginChangeOfLinkedParameters();
    selectedOptionData = option->getData();

    auto* listener = option->getListener();

    if (listener == nullptr || ! listener->optionSelected (this, option))
        control.setValueOfLinkedParameters (option->getValue());

    control.endChangeOfLinkedParameters ({});
}

//==============================================================================
void Parameter::addListener (ParameterListener* listener)
{
    if (listener == nullptr)
        return;

    listeners.addIfNotAlreadyThere (listener);

    // A following parameter takes this one's value at once.
    if (auto* follower = dynamic_cast<Parameter*> (listener))
        follower->parameterChanged (this, nullptr);
}

void Parameter::removeListener (ParameterListener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

void Parameter::parameterChanged (Parameter* source, juce::UndoManager* undoManager)
{
    setValue (source->getValue(), undoManager, {}, true);
}

void Parameter::addInteractionListener (ParameterInteractionListener* listener)
{
    if (listener != nullptr)
        interactionListeners.add (listener);
}

void Parameter::removeInteractionListener (ParameterInteractionListener* listener)
{
    interactionListeners.removeAllInstancesOf (listener);
}

//==============================================================================
std::optional<double> Parameter::acceptRead (double v) const
{
    if (! std::isfinite (v))
    {
        ScopedReadReport::note (getName());
        return getDefaultValue();
    }

    if (! clampedOnRead)
        return v;

    const auto clamped = clampToLimits (v);

    if (clamped != v)
        ScopedReadReport::note (getName());

    return clamped;
}

namespace
{
thread_local Parameter::ScopedReadReport* currentReadReport = nullptr;
} // namespace

Parameter::ScopedReadReport::ScopedReadReport (const juce::String& sourceName)
    : source (sourceName)
    , previous (std::exchange (currentReadReport, this))
{
}

Parameter::ScopedReadReport::~ScopedReadReport()
{
    currentReadReport = previous;

    if (! names.isEmpty())
        juce::Logger::writeToLog (source + ": values out of range or not finite were clamped or reset: " + names.joinIntoString (", "));
}

void Parameter::ScopedReadReport::note (const juce::String& parameterName)
{
    if (auto* report = currentReadReport)
        report->names.addIfNotAlreadyThere (parameterName);
}

std::unique_ptr<juce::XmlElement> Parameter::createXml (const juce::String& suffix, int flags) const
{
    auto element = std::make_unique<juce::XmlElement> ("parameter");
    element->setAttribute ("name", getName() + suffix);
    element->setAttribute ("value", getValue());
    writeModulations (*element, flags);
    return element;
}

void Parameter::writeToXml (juce::XmlElement& parent, int flags, const juce::String& suffix) const
{
    parent.addChildElement (createXml (suffix, flags).release());
}

const juce::XmlElement* Parameter::findXmlElement (const juce::XmlElement& parent, const juce::String& suffix) const
{
    const auto key = getName() + suffix;

    if (parent.getTagName() == "parameter" && parent.compareAttribute ("name", key))
        return &parent;

    const bool isList = parent.getTagName() == "parameters";

    for (auto* child : parent.getChildIterator())
        if ((isList || child->getTagName() == "parameter") && child->compareAttribute ("name", key))
            return child;

    return nullptr;
}

void Parameter::readFromXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager, const juce::String& suffix)
{
    if (locked)
        return;

    auto* e = findXmlElement (parent, suffix);

    if (e == nullptr)
        return;

    // The range is only let go of for the read itself: acceptRead decides what a stored value becomes.
    const bool wasClamping = clampToRange;
    clampToRange = false;

    const auto key = getName() + suffix;
    const double stored = e->hasAttribute (key) ? e->getDoubleAttribute (key, getDefaultValue())
                                                : e->getDoubleAttribute ("value", 0.0);

    if (const auto v = acceptRead (stored))
    {
        if (undoManager != nullptr)
            undoManager->perform (new UndoableParameterChange (this, *v));
        else
            setValue (*v, nullptr, {}, true);
    }

    readModulations (*e, flags, dynamic_cast<VraktHistory*> (undoManager));
    clampToRange = wasClamping;
}

void Parameter::writeAttributes (juce::XmlElement& element, int flags) const
{
    element.setAttribute ("name", getName());
    element.setAttribute ("value", getValue());
    ModulationTarget::writeAttributes (element, flags);
}

void Parameter::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    if (flags != 0 && locked)
        return;

    locked = element.getBoolAttribute ("locked", locked);

    if (const auto v = acceptRead (element.getDoubleAttribute ("value", getValue())))
        setValue (*v, history, {}, true);

    // An element without a name must not leave the parameter nameless (and its tag "parameter").
    if (element.hasAttribute ("name"))
        setName (element.getStringAttribute ("name"));

    ModulationTarget::readAttributes (element, flags, history);
}
