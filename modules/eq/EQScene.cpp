/*
 * Renders a set of EQ bands in series between two saturations and manages each band from creation
 * until its last sound has played. A band is made or found in the trash, set up there and then
 * moved into the list, which attaches it and rebuilds the active bands. Rendering walks that array
 * under the scene lock, while the rebuild prepares a new one outside the lock and swaps it in. A
 * linear-phase band taken out of the list can stay active until its tail has played, which a timer
 * checks. Loading a stored scene takes the same route through the trash.
 */
#include "modules/eq/EQScene.h"

#include "framework/model/EditorServices.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/Translate.h"
#include "framework/model/VraktHistory.h"
#include "framework/model/XmlAbleUndoableAction.h"
#include "modules/eq/EQEditorServices.h"
#include "modules/eq/EQScenes.h"

#include <cmath>

EQScene::EQScene (EQScenes* ownerToUse)
    : AudioItem ("scene"), owner (ownerToUse)
{
    auto* translations = Translate::getInstance();

    bypass.setIconName ("power");
    bypass.setDescription ("global enabled");
    bypass.addListener (this);

    gain.setExtraText (translations->getText ("Xentrulio", 4));

    // Changes of scale and scaleQ reach the bands through the recalculator, which ends in
    // recalculateBands; the listener below serves only the enabled states and the control
    // messages.
    scale.setRecalculator (this);
    scale.setIconName ("eqGain");
    scale.setExtraText (translations->getText ("Xentrulio", 3));
    scale.addListener (this);

    scaleQ.setRecalculator (this);
    scaleQ.setDisplayOrigin (0.0);

    drive.setIconName ("saturation");
    drive.addListener (this);
    saturation.setIconName ("saturationBypass");
    saturation.addListener (this);

    inputSaturation.setXmlName ("inputSaturation");
    inputSaturation.getMixParameter().setIconName ("inputSaturation");
    outputSaturation.getMixParameter().setIconName ("outputSaturation");

    bypassEq.setIconName ("bypassCurve");
    bypassEq.addListener (this);

    // Settles the enabled states from the default values, before any parameter has changed.
    parameterChanged (&saturation, nullptr);
    parameterChanged (&bypassEq, nullptr);

    for (Parameter* p : { (Parameter*) &drive, (Parameter*) &saturation, (Parameter*) &bypassEq, (Parameter*) &bypass, (Parameter*) &scale, (Parameter*) &inputSaturation.getMixParameter(), (Parameter*) &outputSaturation.getMixParameter() })
        masterParameters.add (p);

    // The monitor band belongs to neither the list nor the trash, so preparing, releasing, sizing
    // and detaching it each need a line of their own in the methods below.
    monitorBand = std::make_unique<EQSceneBand> (true);
    monitorBand->setType ((int) BandType::bandPass, nullptr);
    monitorBand->attachToScene (this);
    monitorBand->setShown (false);
    monitorBand->setAuxiliary (true);
    monitorBand->setMuted (true, false);
}

EQScene::~EQScene()
{
    // The timer goes first, so that no tick walks the active bands while they are being taken
    // apart.
    stopTimer();

    for (Parameter* p : { (Parameter*) &bypass, (Parameter*) &scale, (Parameter*) &drive, (Parameter*) &saturation, (Parameter*) &bypassEq })
        p->removeListener (this);

    {
        const juce::ScopedLock sl (getLock());
        activeBands.clear();
    }

    // The list, the trash and the monitor band are destroyed only after this body. Each band
    // therefore loses its scene here, while the scene is still whole.
    for (auto* band : getTypedItems())
        band->attachToScene (nullptr);

    for (int i = 0; i < trash.size(); ++i)
        if (auto* band = dynamic_cast<EQSceneBand*> (trash.getItem (i)))
            band->attachToScene (nullptr);

    monitorBand->attachToScene (nullptr);
    masterReference.clear();
}

//==============================================================================
void EQScene::renderBlock (SSE2Buffer& block) noexcept
{
    // Held for the whole block, so no band can leave the active array while it is being rendered.
    const juce::ScopedLock sl (getLock());
    const bool power = bypass.isOn();

    // Through the element's own frame, so that its stored dry/wet, modulation and oversampling apply.
    if (power && ! inputSaturation.isMuted())
        inputSaturation.processModulated (block);

    // The array already has its playing order, which rebuildActiveBands lays out, so the blocks
    // pass through from its start to its end.
    for (auto* band : activeBands)
        if (! band->isAuxiliary())
            band->processSceneBlock (block);

    if (power && ! outputSaturation.isMuted())
        outputSaturation.processModulated (block);

    // Called after the output saturation, so it works on the finished signal, and called with the
    // power off as well.
    monitorBand->processSceneBlock (block);
}

void EQScene::prepareToPlay (double rate, int blockSize)
{
    // Stored first, because prepareSaturations does nothing while the rate is still zero.
    sampleRate = rate;
    prepareItems (blockSize, rate);

    const auto& bands = getTypedItems();

    for (int i = bands.size(); --i >= 0;)
    {
        bands.getUnchecked (i)->recalculate();
        bands.getUnchecked (i)->sendChangeMessage();
    }

    sendChangeMessage();

    prepareSaturations();

    rebuildActiveBands();
    monitorBand->prepareToPlay (rate, blockSize);
}

void EQScene::releaseResources()
{
    const auto& bands = getTypedItems();

    for (int i = bands.size(); --i >= 0;)
        bands.getUnchecked (i)->releaseResources();

    monitorBand->releaseResources();
}

void EQScene::reserveFrames (int numFrames)
{
    // The reserve only grows: after 1024 frames a request for 256 still sizes everything for 1024.
    reservedFrames = juce::jmax (reservedFrames, numFrames);

    for (auto* band : getTypedItems())
        band->reserveFrames (reservedFrames);

    // Spares need the size too, since createBand hands them out as they are, and one of them may
    // still be playing its tail.
    for (int i = 0; i < trash.size(); ++i)
        if (auto* band = dynamic_cast<EQSceneBand*> (trash.getItem (i)))
            band->reserveFrames (reservedFrames);

    monitorBand->reserveFrames (reservedFrames);
    prepareSaturations();
}

void EQScene::prepareSaturations()
{
    // The scene's frames are the saturations' host blocks: sized for the largest, their own
    // samplers then raise them further as they are set.
    if (sampleRate > 0.0)
        for (auto* s : { &inputSaturation, &outputSaturation })
            s->prepareToPlay (sampleRate, reservedFrames);
}

// Lists the audible bands backwards and puts bands with a tail behind them. For a list A, B, C
// with B muted the result is C, A; a removed band D with a tail makes it C, A, D. With the power
// off it is empty, tails included.
void EQScene::rebuildActiveBands()
{
    juce::Array<EQSceneBand*> fresh;

    if (bypass.isOn())
    {
        const auto& bands = getTypedItems();

        for (int i = bands.size(); --i >= 0;)
            if (bands.getUnchecked (i)->MuteSoloItem::isAudible())
                fresh.add (bands.getUnchecked (i));

        // Bands that left the list play their tails out. Only this thread writes the active bands,
        // so it reads them without the lock.
        for (auto* band : activeBands)
            if (band->hasLinearPhaseTail() && ! fresh.contains (band))
                fresh.add (band);
    }

    {
        // Only the swap needs the lock. The new array was filled before it, and the old one is
        // freed with the local variable after it, so rendering waits for neither.
        const juce::ScopedLock sl (getLock());
        activeBands.swapWith (fresh);
    }

    // Told after the lock is released, so what the listeners do does not hold up a block.
    if (auto* o = owner)
        o->notifyElementListeners();
}

bool EQScene::isActiveBand (const EQSceneBand* band) const
{
    const juce::ScopedLock sl (const_cast<EQScene*> (this)->getLock());
    return activeBands.contains (const_cast<EQSceneBand*> (band));
}

void EQScene::removeActiveBand (EQSceneBand* band)
{
    const juce::ScopedLock sl (getLock());
    activeBands.removeAllInstancesOf (band);
}

// Reads the active bands without the lock, so it belongs on the thread that changes them.
bool EQScene::hasPendingTails() const
{
    for (auto* band : activeBands)
        if (band->hasLinearPhaseTail())
            return true;

    return false;
}

void EQScene::watchTails()
{
    // Starting a running timer again would restart its count: calls arriving every 20 ms could
    // then put off the 50 ms tick for as long as they came.
    if (! isTimerRunning())
        startTimer (50);
}

bool EQScene::finishPlayedTails()
{
    bool finished = false;

    // Loops over a copy, so that finishTail may change the active bands meanwhile. It stands first
    // in the "or" because the other order would skip it for the remaining bands once one had
    // finished. The owner is told once, however many ended.
    for (auto* band : juce::Array<EQSceneBand*> (activeBands))
        if (band->hasTailPlayed())
            finished = band->finishTail() || finished;

    if (finished)
        if (auto* o = owner)
            o->notifyElementListeners();

    return finished;
}

void EQScene::timerCallback()
{
    finishPlayedTails();

    // Checked after the finishing, so the tick that ends the last tail can also stop the timer.
    if (! hasPendingTails())
        stopTimer();
}

//==============================================================================
EQSceneBand* EQScene::createBand (bool quiet)
{
    // A band still rendering its tail is no spare yet: reusing it would change it under the audio thread.
    for (int i = 0; i < trash.size(); ++i)
        if (auto* spare = dynamic_cast<EQSceneBand*> (trash.getItem (i)); spare != nullptr && ! isActiveBand (spare))
            return spare;

    auto band = EQSceneBandFactory::createBand (quiet);
    band->setFactory (this);
    band->attachToScene (this);
    // Added before the loop below, so the channel parameter takes the modulation context as well,
    // and getNumParameters and getParameter include it.
    band->getParameterList().addParameter (&band->getChannelParameter(), band->getChannelParameter().getDisplayName());

    // The threshold and ratio menus offer the sources of the scene's context.
    auto& parameters = band->getParameterList();

    for (int k = 0; k < parameters.size(); ++k)
        if (auto* p = parameters.getParameter (k))
            p->mergeModulationInfo (*this);

    band->reserveFrames (reservedFrames);

    auto* created = band.release();
    // The trash takes ownership, without an undo step. Until the caller moves the band into a list
    // it counts as a spare, so a second createBand before that can return the same band. A spare
    // also comes back with its old settings, which the caller has to replace.
    created->moveToList (&trash, -1, nullptr);
    return created;
}

// The settings are read while the band is still in the trash, so it enters the list complete and
// the rebuild that follows sees its stored state. With a history both the reading and the move are
// recorded. With no element the band keeps the settings it came with.
EQSceneBand* EQScene::createItemFromXml (VraktHistory* history, const juce::XmlElement* element, int flags)
{
    auto* band = createBand (true);

    if (element != nullptr)
    {
        if (history != nullptr)
            history->perform (new XmlAbleUndoableAction (band, element, flags));
        else
            band->readAttributes (*element, flags, nullptr);
    }

    band->moveToList (this, -1, history);
    return band;
}

std::unique_ptr<AudioItem> EQScene::newItem (const juce::XmlElement*)
{
    // Bands come from createItemFromXml, which reuses the trash; the list never makes one itself.
    return nullptr;
}

void EQScene::attachBand (EQSceneBand* band)
{
    band->attachToScene (this);
    band->setInSceneList (true);
    // Sized before the rebuild, because from then on the audio thread may render the band.
    band->reserveFrames (reservedFrames);
    rebuildActiveBands();
}

// Tells three cases apart. A band already playing a tail is left alone; a linear-phase band whose
// transformer is active begins one and stays among the active bands; any other band stops at once.
// In a group of two filtered by the first, removing the second therefore starts no tail.
void EQScene::itemRemoved (EQSceneBand* band)
{
    band->setInSceneList (false);

    if (band->hasLinearPhaseTail())
        return;

    if (band->isLinearPhase() && band->isTransformerActive())
        band->beginTail();
    else
        removeActiveBand (band);
}

EQSceneBand* EQScene::addBand (VraktHistory* history, int type, double frequency, double gainValue)
{
    // A type outside the known range is moved to its nearest end: -3 becomes 0.
    const int t = juce::jlimit (0, (int) BandType::lowPass6dB, type);
    const auto keys = ModifierKeysSource::getCurrent();
    auto* o = owner;

    auto* band = createBand (true);
    // The band may be a used spare, so every value starts from its default before the new ones are
    // set.
    band->resetToDefaults (history);

    band->getFrequencyParameter().setValue (frequency, history, {}, true);

    // Only the plain low-pass and high-pass types start at 0.15; the 6 dB low-pass takes the EQ's
    // default like the others. Without an owner the parameter's own default applies.
    const double q = (t == (int) BandType::lowPass || t == (int) BandType::highPass)
                         ? 0.15
                         : (o != nullptr ? o->getDefaultQParameter().getValue() : band->getWidthParameter().getDefaultValue());
    band->getWidthParameter().setValue (q, history, {}, true);

    if (o != nullptr)
    {
        band->getGainQInteractionParameter().setValue (o->getGainQInteractionParameter().getValue(), history, {}, true);
        band->getBoostRatioParameter().setValue (o->getBoostRatioParameter().getValue(), history, {}, true);
    }

    band->getGainParameter().setValue (gainValue, history, {}, true);

    const bool chooseOnCreate = o != nullptr && o->getChooseOnCreateParameter().isOn();

    // The menu opens only when Ctrl is held and choosing on creation is off. In every other case
    // the given type is set directly.
    if (! chooseOnCreate && keys.isCtrlDown())
        band->getTypeParameter().showOptionsMenu (nullptr);
    else
        band->setType (t, history);

    const bool linPhase = o != nullptr && o->getLinPhaseParameter().isOn();

    // Shift reverses the EQ's setting: with linear phase on, holding Shift leaves the new band at
    // its default phase; with it off, holding Shift makes the band linear phase.
    if (linPhase != keys.isShiftDown())
        band->getLinearPhaseParameter().setValue (1.0, history, {}, true);

    band->getChannelParameter().setValue (switches.getListenChannelForNewBand(), history, {}, true);

    // Moved last, so none of the steps above is rendered and the band joins the active ones fully
    // set.
    band->moveToList (this, -1, history);
    return band;
}

void EQScene::removeAllBands (VraktHistory* history)
{
    // Ends because each removal makes the list shorter; an item that is no band stops the loop,
    // since it could not be removed this way.
    while (size() > 0)
    {
        auto* band = dynamic_cast<EQSceneBand*> (getItem (size() - 1));

        if (band == nullptr)
            break;

        band->removeFromScene (history);
    }
}

// No rebuild of the active bands is needed, as renderBlock calls the monitor band separately.
void EQScene::startMonitoring()
{
    monitorBand->setMuted (false, true);
    monitorBand->setShown (true);
}

void EQScene::stopMonitoring()
{
    monitorBand->setMuted (true, true);
    monitorBand->setShown (false);
}

//==============================================================================
double EQScene::getFrequencySpan() const
{
    if (auto* o = owner)
        return o->getFennoxSettings().queryAnalyserSettings();

    return 2205.0;
}

double EQScene::positionToFrequency (double x) const
{
    // The span is the ratio between the frequencies at the right and left edges, and x moves
    // through it logarithmically. With 2205, x = 1 gives 22000 Hz, x = 0.5 about 469 Hz and x = 0
    // about 10 Hz.
    return getTopFrequency() * std::pow (getFrequencySpan(), x - 1.0);
}

double EQScene::gainToPosition (double gainDb) const
{
    const double r = getGainRange();
    // Position 0 is the top edge. At a range of 15 dB, +15 gives 0, 0 gives 0.5 and -15 gives 1;
    // +30 gives -0.5, as nothing is clamped. A range of zero gives the middle instead of a
    // division by zero.
    return r == 0.0 ? 0.5 : 0.5 - gainDb / (2.0 * r);
}

double EQScene::positionToFrequencyAndGain (double x, double y, double& frequency, double& gainValue) const
{
    // This is a share of the gain range from -1 to 1, not decibels: y = 0.25 gives 0.5, which at a
    // range of 15 dB stands for 7.5 dB.
    gainValue = 2.0 * (0.5 - y);
    frequency = positionToFrequency (x);
    return frequency;
}

int EQScene::getLatencySamples() const
{
    const juce::ScopedLock sl (const_cast<EQScene*> (this)->getLock());
    int total = 0;

    // The bands run one after another, so their delays add up. A band playing its tail still
    // counts until it leaves the active bands.
    for (auto* band : activeBands)
        total += band->getLatencySamples();

    return total;
}

int EQScene::getLatencySamplesAtFactor (int factor) const
{
    const juce::ScopedLock sl (const_cast<EQScene*> (this)->getLock());
    int total = 0;

    for (auto* band : activeBands)
        total += band->getLatencySamplesAtFactor (factor);

    return total;
}

bool EQScene::usesBandTransformers (bool countDynamic) const
{
    for (auto* band : getTypedItems())
        if (band->runsOwnTransformer() && (countDynamic || ! band->isDynamicActive()))
            return true;

    return false;
}

bool EQScene::hasMinimumPhaseBands() const
{
    const juce::ScopedLock sl (const_cast<EQScene*> (this)->getLock());

    // Looks at the active bands, whereas hasStaticLinearPhaseBands walks the list, where a removed
    // band with a tail no longer appears.
    for (auto* band : activeBands)
        if (! band->isLinearPhase())
            return true;

    return false;
}

bool EQScene::hasStaticLinearPhaseBands() const
{
    for (auto* band : getTypedItems())
        if (band->isAudible() && band->isLinearPhase() && ! band->isDynamicActive())
            return true;

    return false;
}

// Walks the audible bands and collects static linear-phase ones into a run. A band with active
// dynamics closes the run; a static minimum-phase band is passed over without closing it. So L1,
// L2, minimum phase, L3, dynamic, L4 makes two runs, led by L1 and L4.
void EQScene::updateLinearPhaseGroups()
{
    juce::Array<EQSceneBand*> run;

    auto closeRun = [&run]
    {
        // Two dynamic bands in a row, or one at the start, close a run that holds nothing.
        if (run.isEmpty())
            return;

        auto* first = run.getFirst();
        // A response is thousands of bins of every band of the run: never under the render lock.
        VraktHistory::runOutsideRenderLock ([first]
                                            { first->getTransformer().updateResponse (*first); });
        // Switched on only once its response is up to date; the other bands of the run are
        // switched off after that.
        first->setTransformerActive (true);

        for (int i = 1; i < run.size(); ++i)
            run.getUnchecked (i)->setTransformerActive (false);

        run.clearQuick();
    };

    for (auto* band : getTypedItems())
    {
        if (! band->isAudible())
            continue;

        if (band->isDynamicActive())
            closeRun();
        else if (band->isLinearPhase())
            run.add (band);
    }

    // The last run has no dynamic band behind it to close it.
    closeRun();

    if (auto* o = owner)
        o->notifyElementListeners();
}

//==============================================================================
int EQScene::getNumParameters()
{
    int count = 0;

    for (auto* band : getTypedItems())
        count += band->getParameterList().size();

    return count;
}

// Counts the index down band by band. With 10 parameters in the first band and 12 in the second,
// index 13 becomes 3, the fourth of the second band. A negative index or one past the end gives
// null. Since list order decides, moving a band changes which parameter an index means.
Parameter* EQScene::getParameter (int index)
{
    for (auto* band : getTypedItems())
    {
        const int n = band->getParameterList().size();

        if (index < n)
            return index >= 0 ? band->getParameterList().getUnchecked (index) : nullptr;

        index -= n;
    }

    return nullptr;
}

void EQScene::parameterChanged (Parameter* source, juce::UndoManager*)
{
    if (source == &bypass && bypass.getValue() == 1.0)
        rebuildActiveBands();

    updateEnabledStates();
    controlChanges.sendChangeMessage();
}

void EQScene::updateEnabledStates()
{
    const bool power = bypass.isOn();
    const bool enabledA = ! saturation.isOn() && drive.getValue() != 0.0 && power;
    saturation.setEnabled (enabledA);
    drive.setEnabled (enabledA);

    // The band bypass stays usable while it is on: it is the one way back to the bands.
    const bool bandsCanPlay = power && getGainRange() != 0.0;
    bypassEq.setEnabled (bandsCanPlay);
    scale.setEnabled (bandsCanPlay && ! bypassEq.isOn());
}

void EQScene::recalculateBands()
{
    const auto& bands = getTypedItems();

    for (int i = bands.size(); --i >= 0;)
    {
        bands.getUnchecked (i)->recalculate();
        bands.getUnchecked (i)->sendChangeMessage();
    }

    sendChangeMessage();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> EQScene::createXmlElement() const
{
    return createTypedElement (getTagName(), getTypeName());
}

void EQScene::writeXmlElement (juce::XmlElement& parent, int flags) const
{
    writeOwnElement (parent, createXmlElement(), flags, [this] (juce::XmlElement& e, int f)
                     { writeAttributes (e, f); });
}

void EQScene::readXmlElement (const juce::XmlElement& parent, int flags, VraktHistory* history)
{
    readOwnElement (parent, getTagName(), flags, history, [this] (const juce::XmlElement& e, int f, VraktHistory* h)
                    { readAttributes (e, f, h); });
}

void EQScene::writeAttributes (juce::XmlElement& element, int flags) const
{
    // The bands get a child element of their own, which readAttributes looks up by this name.
    auto list = createTypedElement ("audioitemlist", getTypeName());
    list->setAttribute ("id", getId().toString());
    writeItems (*list, flags);
    element.addChildElement (list.release());

    switches.writeXml (element, flags);

    for (const Parameter* p : { (const Parameter*) &bypassEq, (const Parameter*) &saturation, (const Parameter*) &scale, (const Parameter*) &scaleQ })
        p->writeToXml (element, flags, {});

    inputSaturation.writeXmlElement (element, flags);
    outputSaturation.writeXmlElement (element, flags);

    for (const Parameter* p : { (const Parameter*) &gain, (const Parameter*) &bypass, (const Parameter*) &gaining, (const Parameter*) &drive })
        p->writeToXml (element, flags, {});
}

void EQScene::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    // Not under the scene lock: bands are made, prepared and designed here. Each list edit and the
    // swap of the active bands take the lock for themselves.
    if (auto* list = element.getChildByName ("audioitemlist"))
        AudioItemList::readAttributes (*list, flags, history);

    // The bands just read may differ in what is audible. The power is read further down, so this
    // rebuild still uses the earlier state.
    rebuildActiveBands();

    inputSaturation.readXmlElement (element, flags, history);
    outputSaturation.readXmlElement (element, flags, history);

    if (inputSaturation.findXmlChild (element) == nullptr)
    {
        // A scene stored with one saturation gives both its settings.
        const auto ownName = inputSaturation.getXmlName();
        // The name is borrowed so that the lookup finds the output saturation's element, then
        // given back, so that the next write uses the input's own name again.
        inputSaturation.setXmlName (outputSaturation.getXmlName());
        inputSaturation.readXmlElement (element, flags, history);
        inputSaturation.setXmlName (ownName);
    }

    for (Parameter* p : { (Parameter*) &bypassEq, (Parameter*) &saturation, (Parameter*) &scale, (Parameter*) &scaleQ })
        p->readFromXml (element, flags, history, {});

    switches.readXml (element, flags, history);

    // "drive" was once left out of the scene's element: a scene without it keeps the current value.
    for (Parameter* p : { (Parameter*) &gain, (Parameter*) &bypass, (Parameter*) &gaining, (Parameter*) &drive })
        p->readFromXml (element, flags, history, {});
}

//==============================================================================
std::unique_ptr<juce::Component> EQScene::createComponent()
{
    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createSceneComponent (*this);

    return nullptr;
}

void EQScene::modulationInfoChanged()
{
    // The trash is included because createBand gives the context to new bands only; a spare would
    // otherwise return with an old one.
    for (auto* list : { (List*) this, (List*) &trash })
        for (int i = 0; i < list->size(); ++i)
            if (auto* band = dynamic_cast<EQSceneBand*> (list->getItem (i)))
            {
                auto& parameters = band->getParameterList();

                for (int k = 0; k < parameters.size(); ++k)
                    parameters.getParameter (k)->setModulationInfo (*this);
            }
}
