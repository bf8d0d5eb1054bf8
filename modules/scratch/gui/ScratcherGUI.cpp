/*
 * Lays a zoomable wave view over a row of ten controls bound to the engine's parameters and MIDI
 * assignments. The zoom lives in the wave view, and the viewport works on that same object. It is
 * read from the UI state once a source is found among the parents and written back on destruction,
 * with zoomRestored linking the two. A drop from the browser also sets the engine's tune.
 */
#include "modules/scratch/gui/ScratcherGUI.h"

#include "framework/gui/layout/UIStateSource.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/VraktHistory.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/TaggedItem.h"

// The engine must not be null: its members are bound here without a check. Later uses go through
// the weak reference, since the engine may go before the panel.
ScratcherGUI::ScratcherGUI (Scratcher* e)
    : engine (e)
    , tuneSlider (createSlider (e->tune))
    , invertGateSlider (createSlider (e->invertGate))
    , attackTimeSlider (createSlider (e->attackTime))
    , veloToAttackSlider (createSlider (e->veloToAttack))
    , gateTimeSlider (createSlider (e->gateTime))
    , timeSlider (createSlider (e->time))
    , waveView (&e->sample, &e->loop)
    , needleRow (&e->controllers.needle, "needle:", false)
    , crossfaderRow (&e->controllers.crossfader, "xFader:", false)
    , gateRow (&e->controllers.gate, "gate:", true)
    , triggerRow (&e->controllers.trigger, "trigger:", true)
{
    setComponentID ("scratcher");
    needleRow.setComponentID ("ScratchController");
    crossfaderRow.setComponentID ("XFadeController");
    gateRow.setComponentID ("GateKey");
    triggerRow.setComponentID ("TriggerKey");

    for (auto* c : { invertGateSlider.get(), attackTimeSlider.get(), veloToAttackSlider.get(), gateTimeSlider.get() })
        addAndMakeVisible (c);

    for (auto* row : { &needleRow, &crossfaderRow, &gateRow, &triggerRow })
        addAndMakeVisible (row);

    addAndMakeVisible (viewPort);

    for (auto* c : { timeSlider.get(), tuneSlider.get() })
        addAndMakeVisible (c);

    viewPort.setZoomed (&waveView.getZoomed(), false);
    waveView.getPartView().addListener (this);
    e->addChangeListener (this);
}

ScratcherGUI::~ScratcherGUI()
{
    // A panel that never found its state has only its initial zoom, and writing that would replace
    // the stored one.
    if (zoomRestored)
    {
        // The state element is looked up again: a preset load may have replaced it meanwhile.
        if (auto* state = UIStateSource::getStateFor (UIStateSource::findFor (this), *this))
        {
            // All earlier entries are removed first, so that exactly one "zoom" element remains
            // for the next panel to read.
            while (auto* old = state->getChildByName ("zoom"))
                state->removeChildElement (old, true);

            state->addChildElement (waveView.getZoomed().createXml ("zoom"));
        }
    }

    waveView.getPartView().removeListener (this);
    // The zoom object belongs to the wave view, so the viewport is detached from it before the
    // members are destroyed.
    viewPort.setZoomed (nullptr, false);

    if (auto* e = engine.get())
        e->removeChangeListener (this);
}

std::unique_ptr<juce::Component> ScratcherGUI::createSlider (Parameter& parameter)
{
    return std::make_unique<ToolbarSlider> (0, &parameter, juce::String(), false);
}

juce::Array<juce::Component*> ScratcherGUI::getBottomRow() const
{
    // The order is the layout order: resized places the controls from left to right and gives the
    // last one the remainder.
    return { timeSlider.get(),
             const_cast<LearnableControllerUI*> (&needleRow),
             const_cast<LearnableControllerUI*> (&gateRow),
             gateTimeSlider.get(),
             invertGateSlider.get(),
             const_cast<LearnableControllerUI*> (&crossfaderRow),
             const_cast<LearnableControllerUI*> (&triggerRow),
             attackTimeSlider.get(),
             veloToAttackSlider.get(),
             tuneSlider.get() };
}

void ScratcherGUI::resized()
{
    const auto a = DrommelLook::getInstance()->iconSize;
    const auto w = getWidth(), h = getHeight();
    const auto itemWidth = w / 10;

    viewPort.setBounds (0, 0, w, h - a);

    auto x = 0;
    const auto row = getBottomRow();

    for (int i = 0; i < row.size(); ++i)
    {
        // The last control takes up what the integer division leaves: at a width of 1066 nine
        // controls get 106 pixels each and the tune gets 112.
        const auto width = i == row.size() - 1 ? w - x : itemWidth;
        row.getUnchecked (i)->setBounds (x, h - a, width, a);
        x += width;
    }

    resizeBorder.setBounds (0, 0, w, h);
}

void ScratcherGUI::parentHierarchyChanged()
{
    if (zoomRestored)
        return;

    auto* source = UIStateSource::findFor (this);

    // The panel is not under a state source yet. The flag stays false, so the next change in the
    // hierarchy tries again.
    if (source == nullptr)
        return;

    if (auto* state = UIStateSource::getStateFor (source, *this))
        if (auto* zoom = state->getChildByName ("zoom"))
            waveView.getZoomed().restoreFromXml (*zoom);

    // Set even when no zoom was stored, so later moves in the hierarchy don't reset the user's
    // zoom and the destructor can write a first entry.
    zoomRestored = true;
}

void ScratcherGUI::dropReceived (int, int, HalvornTreeItemDragAndDropComponent* drag)
{
    auto* e = engine.get();

    if (drag == nullptr || e == nullptr)
        return;

    // The sample slot has loaded the drop; a file auditioned in the browser brings the tune it was
    // heard at. A copy whose catalogue has closed since has no player left to ask.
    for (auto* item : drag->getTaggedItemsFor (nullptr))
    {
        // Only the first tagged item counts. If its database is gone, the tune stays as it is and
        // later items are not tried.
        if (auto* tagged = dynamic_cast<TaggedItem*> (item))
        {
            if (auto* database = tagged->getDatabase())
                e->tune.setValue (database->getPlayer().getTune().getValue(), drag->getSourceHistory(), e->tune.getName(), true);

            return;
        }
    }
}
