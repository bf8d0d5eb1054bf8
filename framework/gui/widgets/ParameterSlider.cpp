#include "framework/gui/widgets/ParameterSlider.h"

#include "framework/gui/layout/CompPopup.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/look/SVGIcon.h"
#include "framework/gui/widgets/ParameterAnalyzer.h"
#include "framework/gui/widgets/ParameterPopup.h"
#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/ParameterGroup.h"
#include "framework/model/VraktHistory.h"

#include <cmath>

namespace
{
constexpr int valueShowMs = 500;
constexpr int popupHideMs = 1000;

bool namesAnOption (const Parameter& p, const juce::String& text)
{
    for (auto* option : p.getOptions())
        if (option->getName() == text)
            return true;

    return false;
}

/** Whether the reader made anything of the text. Readers answer some value for every text (a
    plain one 0 for "abc"); a text without a digit that names no option and reads as an empty
    text does is one the reader could not read. */
bool readerUnderstands (const ParameterTextReader& reader, const Parameter& p, const juce::String& text)
{
    if (text.containsAnyOf ("0123456789") || namesAnOption (p, text))
        return true;

    const double read = reader.getValueFromText (p, text);
    const double readFromNothing = reader.getValueFromText (p, {});
    return ! (read == readFromNothing || (std::isnan (read) && std::isnan (readFromNothing)));
}
} // namespace

ParameterSlider::ParameterSlider (int, Parameter* p, const juce::String& sliderTitle, bool shouldShowValue)
    : juce::Label ({}, {})
    , showValue (shouldShowValue)
    , title (sliderTitle)
{
    if (p != nullptr)
    {
        setTooltip (p->getExtraText());
        setComponentID (p->getHelpKey());
    }

    setOpaque (true);
    setBufferedToImage (true);
    setEditable (false, true, false);
    setRepaintsOnMouseActivity (true);
    addAndMakeVisible (bevel);
    setParameter (p);
}

ParameterSlider::~ParameterSlider()
{
    if (auto* p = parameter.get())
        p->removeChangeListener (this);
}

//==============================================================================
void ParameterSlider::setParameter (Parameter* p)
{
    if (p == parameter.get())
        return;

    if (auto* old = parameter.get())
    {
        linkedParameters.removeAllInstancesOf (juce::WeakReference<Parameter> (old));
        old->removeChangeListener (this);
    }

    parameter = p;

    if (p != nullptr)
    {
        linkedParameters.add (p);
        p->addChangeListener (this);
    }

    changeListenerCallback (nullptr);
}

Parameter* ParameterSlider::getParameter() const
{
    if (auto* p = parameter.get())
        return p;

    return linkedParameters.isEmpty() ? nullptr : linkedParameters.getReference (0).get();
}

void ParameterSlider::addLinkedParameter (Parameter* p)
{
    if (p == nullptr)
        return;

    for (const auto& linked : linkedParameters)
        if (linked.get() == p)
            return;

    linkedParameters.add (p);
}

void ParameterSlider::clearLinkedParameters()
{
    linkedParameters.clear();
}

void ParameterSlider::beginChangeOfLinkedParameters()
{
    for (int i = linkedParameters.size(); --i >= 0;)
        if (auto* p = linkedParameters.getReference (i).get())
            p->beginChange();
}

void ParameterSlider::setValueOfLinkedParameters (double value)
{
    auto* history = HistorySource::findHistory (this);

    for (int i = linkedParameters.size(); --i >= 0;)
    {
        if (auto* p = linkedParameters.getReference (i).get())
        {
            const LockSource::ScopedEdit edit (LockSource::findLock (this));
            p->setValue (value, history, {}, true);
        }
    }
}

void ParameterSlider::endChangeOfLinkedParameters (const juce::String& name)
{
    auto* history = HistorySource::findHistory (this);

    // Copied: recording tells listeners, which may relink the slider.
    const auto linked = linkedParameters;

    for (const auto& weak : linked)
        if (auto* p = weak.get())
            p->addUndoRecord (history, name);
}

void ParameterSlider::recordAll()
{
    endChangeOfLinkedParameters ({});
}

//==============================================================================
void ParameterSlider::setIconName (const juce::String& name)
{
    if (name == iconName)
        return;

    if (name.isNotEmpty())
    {
        iconPath = SVGIcon::getInstance()->getPath (name);
        iconName = name;
        resized();
        return;
    }

    iconPath.clear();
    iconName = name;
}

juce::String ParameterSlider::getSliderName() const
{
    if (title.isNotEmpty())
        return title;

    if (auto* p = parameter.get())
    {
        if (auto* converter = p->getTextConverter())
            return converter->getNameText (*p);

        return p->getDisplayName();
    }

    return {};
}

bool ParameterSlider::opensPopup()
{
    return ParameterGroup::findFor (this).showsParameterPopups() && ! iconPath.isEmpty() && ! popupDisabled;
}

juce::String ParameterSlider::getDisplayedText() const
{
    auto* p = getParameter();

    if (p == nullptr || (! showValue && ! iconPath.isEmpty()))
        return {};

    if (! (isMouseButtonDown() || valueChanged || showValue))
        return getSliderName();

    const double mainValue = p->getValue();

    for (const auto& linked : linkedParameters)
        if (auto* other = linked.get())
            if (other->getValue() != mainValue)
                return getSliderName();

    return p->getText();
}

void ParameterSlider::setValueLabel (const juce::String& label)
{
    if (label == valueLabel)
        return;

    valueLabel = label;
    repaint();
}

juce::String ParameterSlider::fitValueText (const juce::String& text, const juce::Font& font, float width)
{
    const auto number = text.initialSectionContainingOnly ("+-0123456789.");

    if (number.isEmpty() || ! number.containsAnyOf ("0123456789"))
        return text;

    auto unit = text.substring (number.length()).trim();
    auto value = number.getDoubleValue();

    if (unit.equalsIgnoreCase ("db"))
        unit = "dB";
    else if (unit.equalsIgnoreCase ("hz"))
        unit = std::abs (value) >= 1000.0 ? "kHz" : "Hz";

    if (unit == "kHz")
        value /= 1000.0;

    const auto point = number.indexOfChar ('.');
    const auto decimals = point < 0 ? 0 : juce::jmin (2, number.length() - point - 1);
    const auto written = [value] (int places)
    { return places > 0 ? juce::String (value, places) : juce::String (juce::roundToInt (value)); };

    juce::String shortest;

    for (const auto withUnit : { true, false })
    {
        for (int places = unit == "kHz" ? juce::jmax (1, decimals) : decimals; places >= 0; --places)
        {
            shortest = written (places) + (withUnit && unit.isNotEmpty() ? " " + unit : juce::String());

            if (font.getStringWidthFloat (shortest) <= width)
                return shortest;
        }
    }

    return shortest;
}

juce::ModifierKeys ParameterSlider::keysOf (const juce::MouseEvent& e) const
{
    // Alt alone reaches no mouse event on Linux; the keys source sees it.
    return juce::ModifierKeys (e.mods.withoutMouseButtons().getRawFlags()
                               | ModifierKeysSource::getCurrent().withoutMouseButtons().getRawFlags());
}

//==============================================================================
void ParameterSlider::mouseEnter (const juce::MouseEvent&)
{
    changeListenerCallback (nullptr);

    if (auto* p = getParameter())
        p->setConnectionsHighlighted (true);

    HelpRenderer::showHelpFor (this, this, true);
}

void ParameterSlider::mouseExit (const juce::MouseEvent&)
{
    HelpRenderer::showHelpFor (nullptr, this, true);

    if (auto* p = getParameter())
        p->setConnectionsHighlighted (false);
}

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    HelpRenderer::showHelpFor (this, this, false);

    for (int i = linkedParameters.size(); --i >= 0;)
        if (auto* p = linkedParameters[i].get())
            for (int k = p->getNumInteractionListeners(); --k >= 0;)
                if (auto* listener = p->getInteractionListener (k))
                    listener->parameterMouseDown (p, e);

    // Before the gesture begins, so the jump is no part of its undo step.
    if (clickSetsValue && getWidth() > 0)
    {
        if (auto* p = parameter.get())
        {
            const LockSource::ScopedEdit edit (LockSource::findLock (this));
            p->setNormalisedValue ((double) e.x / getWidth(), nullptr, true);
        }
    }

    beginChangeOfLinkedParameters();
    HistorySource::beginTransaction (getSliderName(), this);

    if (opensPopup() && e.mods.isLeftButtonDown())
        ParameterPopup::showFor (parameter.get(), this, false);
}

void ParameterSlider::mouseDrag (const juce::MouseEvent& e)
{
    const int dy = e.getDistanceFromDragStartY();

    if (dy == 0)
        return;

    const auto keys = keysOf (e);

    for (int i = linkedParameters.size(); --i >= 0;)
    {
        auto* p = linkedParameters[i].get();

        // Option parameters of a visible slider change by click and menu only.
        if (p == nullptr || (getAlpha() != 0.0f && p->getNumOptions() > 0 && ! p->getIgnoreOptions()))
            continue;

        const double step = p->getDragStepSize (keys, false);
        const LockSource::ScopedEdit edit (LockSource::findLock (this));
        p->setFromDrag (-dy, step);
    }
}

void ParameterSlider::mouseUp (const juce::MouseEvent& e)
{
    CompPopup::hidePopup (popupHideMs);

    // The menu may rebuild the editor and delete this slider.
    juce::Component::SafePointer<ParameterSlider> alive (this);
    auto* main = getParameter();
    const auto keys = keysOf (e);

    if (main != nullptr && keys.isCommandDown())
    {
        beginChangeOfLinkedParameters();
        {
            const LockSource::ScopedEdit edit (LockSource::findLock (this));
            main->setValue (main->getDefaultValue(), nullptr, {}, true);
        }
        recordAll();
    }
    else if (main != nullptr && main->hasOptions() && main->getNumOptions() == 2 && ! e.mods.isPopupMenu())
    {
        beginChangeOfLinkedParameters();

        for (int i = linkedParameters.size(); --i >= 0;)
        {
            auto* p = linkedParameters[i].get();

            if (p == nullptr || p->getNumOptions() == 0)
                continue;

            const double first = p->getOptions().getFirst()->getValue();
            const double last = p->getOptions().getLast()->getValue();
            const LockSource::ScopedEdit edit (LockSource::findLock (this));
            p->setValue (p->getValue() == first ? last : first, nullptr, {}, true);
        }

        recordAll();
    }
    else if (! e.mouseWasDraggedSinceMouseDown())
    {
        if (main != nullptr && (e.mods.isPopupMenu() || main->getNumOptions() > 0))
            main->showPopupMenu (*this);
    }
    else if (e.getDistanceFromDragStartY() != 0)
    {
        recordAll();
    }

    if (alive == nullptr)
        return;

    const auto linked = linkedParameters;

    for (const auto& weak : linked)
        if (auto* p = weak.get())
            for (int k = p->getNumInteractionListeners(); --k >= 0;)
                if (auto* listener = p->getInteractionListener (k))
                    listener->parameterMouseUp (p, e);
}

void ParameterSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    beginChangeOfLinkedParameters();
    auto* main = getParameter();

    if (opensPopup())
        ParameterPopup::showFor (parameter.get(), this, true);
    else if (getAlpha() == 0.0f || getWidth() <= getHeight())
        HelpRenderer::editHelpFor (this); // too small for an editor: the help bar's row takes the text
    else if (! keysOf (e).isShiftDown() && ! (main != nullptr && main->getNumOptions() > 0))
        juce::Label::mouseDoubleClick (e);

    recordAll();
}

void ParameterSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaX != 0.0f || wheel.deltaY == 0.0f || e.originalComponent != this)
        return;

    auto* main = getParameter();

    if (main == nullptr)
        return;

    if (getAlpha() != 0.0f && main->getNumOptions() > 0 && ! main->getIgnoreOptions())
        return;

    beginChangeOfLinkedParameters();

    // One step per event, whatever its size: wheels and track pads then move alike.
    const double direction = wheel.deltaY < 0.0f ? -1.0 : 1.0;

    if (! wheelGestureOpen)
        HistorySource::beginTransaction ("change \"" + getSliderName() + "\"", this);

    const auto keys = keysOf (e);

    for (int i = linkedParameters.size(); --i >= 0;)
    {
        if (auto* p = linkedParameters[i].get())
        {
            const double step = p->getDragStepSize (keys, true);
            const LockSource::ScopedEdit edit (LockSource::findLock (this));
            p->setFromDrag (direction, step);
        }
    }

    recordAll();
    wheelGestureOpen = true;

    if (opensPopup())
        ParameterPopup::showFor (parameter.get(), this, false);
}

//==============================================================================
void ParameterSlider::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    beginChangeOfLinkedParameters();
    const auto text = editor.getText();

    for (int i = linkedParameters.size(); --i >= 0;)
    {
        auto* p = linkedParameters[i].get();
        auto* reader = p != nullptr ? p->getTextReader() : nullptr;

        if (reader == nullptr || ! readerUnderstands (*reader, *p, text))
            continue;

        const double value = reader->getValueFromText (*p, text);
        const LockSource::ScopedEdit edit (LockSource::findLock (this));
        p->setValue (value, nullptr, {}, true);
    }

    juce::Component::SafePointer<ParameterSlider> alive (this);
    juce::Label::textEditorReturnKeyPressed (editor);

    if (alive == nullptr)
        return;

    // The label took the typed text; it starts the next edit from the value's own.
    if (auto* p = parameter.get())
        setText (p->getText(), juce::dontSendNotification);

    recordAll();
}

void ParameterSlider::sliderDragEnded (juce::Slider*)
{
    if (auto* p = parameter.get())
        p->addUndoRecord (HistorySource::findHistory (this), {});
}

void ParameterSlider::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* p = parameter.get())
    {
        setBufferedToImage (! p->isUnbuffered());

        const bool takesClicks = ! p->isReadOnly();
        setInterceptsMouseClicks (takesClicks, takesClicks);

        if (takesClicks)
            setMouseCursor (juce::MouseCursor::PointingHandCursor);

        if (p->getIconName().isNotEmpty())
            setIconName (p->getIconName());

        setEnabled (p->isEnabled());
        setText (p->getText(), juce::dontSendNotification);
    }

    valueChanged = true;
    startTimer (valueShowMs);
    repaint();
}

void ParameterSlider::timerCallback()
{
    if (wheelGestureOpen)
    {
        CompPopup::hidePopup (popupHideMs);
        wheelGestureOpen = false;
    }

    valueChanged = false;
    repaint();
    stopTimer();
}

std::unique_ptr<juce::Component> ParameterSlider::createHelpComponent()
{
    return std::make_unique<ParameterAnalyzer> (parameter.get());
}

//==============================================================================
void ParameterSlider::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    setFont (DrommelLook::getInstance()->getFontForHeight ((float) h));
    bevel.setBounds (0, 0, w, h);
    juce::Label::resized();

    if (! iconPath.isEmpty())
        iconPath.applyTransform (iconPath.getTransformToScaleToFit (0.1f * w, 0.1f * h, 0.8f * w, 0.8f * h, true));
}

void ParameterSlider::paint (juce::Graphics& g)
{
    auto* p = getParameter();

    if (p == nullptr || getAlpha() == 0.0f)
        return;

    const auto& look = *DrommelLook::getInstance();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (isOpaque())
        g.fillAll (look.baseColour);
    else
        look.fillBaseRoundedRect (g, 0.0f, 0.0f, w, h, 5.0f);

    const double range = p->getMaximum() - p->getMinimum();
    const auto t = (float) p->getNormalisedValue();
    const auto o = p->isDrawnFromOrigin() && range != 0.0 ? (float) ((p->getDisplayOrigin() - p->getMinimum()) / range) : 0.0f;
    auto colour = look.textColour;

    if (p->getNumOptions() == 2)
    {
        // A switch has no bar: its icon says on or off.
        colour = p->getValue() != 0.0 ? look.accentColour : look.textColour;
    }
    else
    {
        g.setColour (look.accentColour);

        if (h > w)
        {
            const float y0 = h - o * h;

            if (t > o)
                g.fillRect (2.0f, y0 - (t - o) * h, w - 4.0f, (t - o) * h);
            else if (t < o)
                g.fillRect (2.0f, y0, w - 4.0f, (o - t) * h);

            g.fillRect (0.0f, (float) (int) y0, w, 1.0f);
        }
        else
        {
            const float x0 = o * w;

            if (t > o)
                g.fillRect (x0, 2.0f, (t - o) * w, h - 4.0f);
            else if (t < o)
                g.fillRect (t * w, 2.0f, (o - t) * w, h - 4.0f);

            g.fillRect ((float) (int) x0, 0.0f, 1.0f, h);
        }

        colour = look.textColour;
    }

    g.setFont (look.getFontForHeight (h));

    if (! showValue && ! iconPath.isEmpty())
    {
        g.setColour (colour.withMultipliedAlpha (0.8f));
        g.fillPath (iconPath);
    }
    else
    {
        // Values read across, however narrow the column: the text gets shorter, then the font
        // smaller down to 9 px, before anything is cut.
        auto text = getDisplayedText();
        const auto room = juce::jmax (0.0f, w - 4.0f);
        auto font = look.getFontForHeight (h);

        // A name that cannot fit even at 9 px gives way to the value, which shortens with its unit;
        // the help bar names the control.
        if (text.isNotEmpty() && text == getSliderName() && font.withHeight (9.0f).getStringWidthFloat (text) > room)
            text = p->getText();

        const auto label = text.isNotEmpty() && valueLabel.isNotEmpty() ? valueLabel + " " : juce::String();
        const auto fit = [&]
        { return label + fitValueText (text, font, room - font.getStringWidthFloat (label)); };
        auto shown = fit();

        while (font.getHeight() > 9.0f && font.getStringWidthFloat (shown) > room)
        {
            font = font.withHeight (juce::jmax (9.0f, font.getHeight() - 1.0f));
            shown = fit();
        }

        g.setFont (font);
        g.setColour (look.textColour);
        g.drawFittedText (shown, getLocalBounds().reduced (2), juce::Justification::centred, 1, 1.0f);
    }

    paintExtras (g);

    if (p->isAnyConnectionHighlighted())
        look.fillRoundedRect (g, look.accentColour.withAlpha (0.3f), 0.0f, 0.0f, w, h, 5.0f);

    if (isMouseButtonDown())
        look.fillRoundedRect (g, look.accentColour.withAlpha (0.2f), 0.0f, 0.0f, w, h, 5.0f);

    if (! isEnabled())
        look.fillRoundedRect (g, look.veilColour, 0.0f, 0.0f, w, h, 5.0f);
}
