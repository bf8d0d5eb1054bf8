/*
 * Builds one band's row of controls from a table of sliders, a key source chooser and the buttons
 * it shares with its base. The table's names tie the parts together: the constructor gives them to
 * the sliders, and the change callback and the layout find the sliders by them. Band and scene are
 * held weakly, and callbacks do nothing of their own once the band is gone. Removing and moving
 * the band run as undoable transactions, while other buttons go to the base.
 */
#include "modules/eq/gui/EQBandListGUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HistorySource.h"
#include "framework/model/Translate.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/gui/EQBandEditorGUI.h"
#include "modules/eq/gui/SideChainSourceChooser.h"

namespace
{
/** The row's sliders in the order they are added, with the help keys that differ from the
    parameter's own. */
struct SliderSpec
{
    // Becomes the slider's name and the key for findSlider. Renaming one here means changing the
    // lookups in changeListenerCallback and resized as well.
    const char* parameter;
    // Null leaves the slider without a component ID of its own.
    const char* componentId;
    // A function instead of a reference, because the one table serves the rows of all bands; the
    // constructor calls it with its own band.
    Parameter& (*get) (EQSceneBand&);
};

// Layout does not depend on this order, since resized looks each slider up by name.
const SliderSpec rowSliders[] = {
    { "freq", "BandFrequency", [] (EQSceneBand& b) -> Parameter&
      { return b.getFrequencyParameter(); } },
    { "gain", "BandGain", [] (EQSceneBand& b) -> Parameter&
      { return b.getGainParameter(); } },
    { "Q", "BandWidth", [] (EQSceneBand& b) -> Parameter&
      { return b.getWidthParameter(); } },
    { "type", "BandTypeControl", [] (EQSceneBand& b) -> Parameter&
      { return b.getTypeParameter(); } },
    { "linearPhase", "LinearPhaseSwitch", [] (EQSceneBand& b) -> Parameter&
      { return b.getLinearPhaseParameter(); } },
    { "gainQinteraction", nullptr, [] (EQSceneBand& b) -> Parameter&
      { return b.getGainQInteractionParameter(); } },
    { "boostRatio", nullptr, [] (EQSceneBand& b) -> Parameter&
      { return b.getBoostRatioParameter(); } },
    { "chan", "BandChannel", [] (EQSceneBand& b) -> Parameter&
      { return b.getChannelParameter(); } },
    { "threshold", nullptr, [] (EQSceneBand& b) -> Parameter&
      { return b.getStrip().getThresholdParameter(); } },
    { "ratio", nullptr, [] (EQSceneBand& b) -> Parameter&
      { return b.getRatioParameter(); } },
    { "attack", "Attack", [] (EQSceneBand& b) -> Parameter&
      { return b.getStrip().getAttackParameter(); } },
    { "release", "Release", [] (EQSceneBand& b) -> Parameter&
      { return b.getStrip().getReleaseParameter(); } },
    { "bypassDynamics", "DynamicBypass", [] (EQSceneBand& b) -> Parameter&
      { return b.getBypassDynamicsParameter(); } },
    { "range", "MakeupGain", [] (EQSceneBand& b) -> Parameter&
      { return b.getRangeParameter(); } },
};
} // namespace

EQBandListGUI::EQBandListGUI (EQSceneBand* bandToShow)
    : AudioItemComp (bandToShow)
    , band (bandToShow)
    , scene (bandToShow != nullptr ? bandToShow->getScene() : nullptr)
{
    for (auto& spec : rowSliders)
    {
        // A null band still produces the full set of sliders, each with a null parameter, so the
        // lookups by name keep working.
        auto* p = bandToShow != nullptr ? &spec.get (*bandToShow) : nullptr;
        const juce::String name (spec.parameter);
        auto* slider = sliders.add (new ToolbarSlider (0, p, {}, name == "freq" || name == "gain" || name == "Q"));
        slider->setName (name);

        if (spec.componentId != nullptr)
            slider->setComponentID (spec.componentId);

        addAndMakeVisible (slider);
    }

    moveNext = std::make_unique<IconButton> ("right", juce::String());
    movePrevious = std::make_unique<IconButton> ("left", juce::String());
    moveNext->setComponentID ("EQBandMoveNext");
    movePrevious->setComponentID ("EQBandMovePrev");

    for (auto* b : { moveNext.get(), movePrevious.get() })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }

    keySource = std::make_unique<SideChainSourceChooser> (bandToShow);
    keySource->setComponentID ("DynamicKeySource");
    addAndMakeVisible (*keySource);

    auto* translations = Translate::getInstance();
    // These three buttons come from the base, so only their texts and IDs are set here.
    getDeleteButton().setTooltip (translations->getText ("EQBand", 4));
    getMuteButton().setTooltip (translations->getText ("EQBand", 6));
    getSoloButton().setTooltip (translations->getText ("EQBand", 7));

    setComponentID ("SelectBandEditor");
    getNameLabel().setComponentID ("BandName");
    getDeleteButton().setComponentID ("EQBandClearButton");
    getMuteButton().setComponentID ("EQBandMuteButton");
    getSoloButton().setComponentID ("BandSolo");

    // The band and the row's selection already reach changeListenerCallback through the base.
    const int u = DrommelLook::getInstance()->iconSize;
    // The size makes a sixth of the height one icon unit, which is the height of each line in
    // resized. setSize calls resized at once, so all sliders, the move buttons and the key source
    // must exist before it.
    setSize (6 * u, 6 * u);
    // Brings the key source and the gain label to the band's present state without waiting for its
    // first change; it uses keySource, so it has to follow its creation.
    changeListenerCallback (nullptr);
}

EQBandListGUI::~EQBandListGUI()
{
    moveNext->removeListener (this);
    movePrevious->removeListener (this);
}

// The match is exact and case counts, as in "Q". An unknown name gives null.
ToolbarSlider* EQBandListGUI::findSlider (const juce::String& parameterName) const
{
    for (auto* s : sliders)
        if (s->getName() == parameterName)
            return s;

    return nullptr;
}

void EQBandListGUI::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* b = band.get();

    if (b == nullptr)
        return;

    AudioItemComp::changeListenerCallback (source);
    keySource->setEnabled (b->isDynamicActive());

    // The label is set both ways on each call, so a band that leaves this state also loses its
    // "res" text.
    if (auto* gain = findSlider ("gain"))
        gain->setValueLabel (b->isGainResonance() ? "res" : juce::String());
}

// Each removal or move opens its own transaction, so it can be undone by itself. When no history
// comes back, the band stays as it is. The next button moves the band down and the previous button
// moves it up.
void EQBandListGUI::buttonClicked (juce::Button* button)
{
    auto* b = band.get();

    if (b == nullptr)
        return;

    if (button == &getDeleteButton())
    {
        if (auto* history = HistorySource::beginTransaction ("delete band", this))
            b->removeWithUndo (history);
    }
    else if (button == moveNext.get())
    {
        if (auto* history = HistorySource::beginTransaction ("move band", this))
            b->moveDownWithUndo (history);
    }
    else if (button == movePrevious.get())
    {
        if (auto* history = HistorySource::beginTransaction ("move band", this))
            b->moveUpWithUndo (history);
    }
    else
    {
        AudioItemComp::buttonClicked (button);
    }
}

// Six lines of height u fill the row: the name line and five lines of controls. At height 130, u
// is 21, so 126 pixels are used and 4 stay free at the bottom.
void EQBandListGUI::resized()
{
    const int w = getWidth(), h = getHeight(), u = h / 6;

    // Each line's last cell takes what the whole-pixel quotients leave.
    const auto line = [w] (int y, int height, std::initializer_list<juce::Component*> cells)
    {
        const int n = (int) cells.size(), cell = w / n;
        int x = 0, k = 0;

        for (auto* c : cells)
        {
            const int width = ++k == n ? w - x : cell;
            c->setBounds (x, y, width, height);
            x += width;
        }
    };

    // Each name used below has to be in rowSliders, otherwise a null pointer reaches line.
    const auto s = [this] (const char* name) -> juce::Component*
    { return findSlider (name); };

    // The two move buttons share the first square of side u. At height 130 they are 10 and 11
    // wide, so the second takes the rounding and the name label starts right at u.
    movePrevious->setBounds (0, 0, h / 12, u);
    moveNext->setBounds (movePrevious->getRight(), 0, u - h / 12, u);
    // The label leaves one unit on each side, for the move buttons and for delete. The lower limit
    // of 0 keeps its width from going negative in a row narrower than two units.
    getNameLabel().setBounds (u, 0, juce::jmax (0, w - 2 * u), u);
    getDeleteButton().setBounds (getNameLabel().getRight(), 0, u, u);

    int y = getNameLabel().getBottom();
    line (y, u, { &getMuteButton(), &getSoloButton(), s ("type"), s ("chan"), s ("linearPhase") });
    y += u;
    line (y, u, { s ("freq"), s ("gain"), s ("Q") });
    y += u;
    line (y, u, { s ("gainQinteraction"), s ("boostRatio") });
    y += u;
    line (y, u, { s ("threshold"), s ("ratio"), keySource.get(), s ("bypassDynamics") });
    y += u;
    line (y, u, { s ("attack"), s ("release"), s ("range") });
}

void EQBandListGUI::paintOverChildren (juce::Graphics& g)
{
    // The base paints first, so the band's state lies on top of both its drawing and the controls.
    AudioItemComp::paintOverChildren (g);

    if (auto* b = band.get())
        EQBandEditorGUI::paintBandState (g, getLocalBounds().toFloat(), *b, scene.get(), 5.0f);
}
