/*
 * Hosts one product as an audio processor: it passes the host's calls on, keeps the editor size,
 * derives the buses from a layout text, and saves and restores the state. createStateXml and
 * setStateFromXml mirror each other: the frame's settings sit on the state element, while the
 * parameters go through the product's preset list if it has one and through pluginParameters
 * otherwise. The product may be null, so methods check before using it. Changes to what the audio
 * thread renders are made under frameLock.
 */
#include "VraktFrame.h"

#include "framework/frame/PresetListBase.h"
#include "framework/model/DialogService.h"
#include "framework/model/EditorServices.h"

namespace
{
struct Configuration
{
    int inputs = 0, outputs = 0;
};

// "2_2__0_2" gives two configurations, 2 in and 2 out, then 0 in and 2 out. An empty text gives
// none.
juce::Array<Configuration> parseLayouts (const juce::String& layouts)
{
    juce::Array<Configuration> configurations;

    // fromFirstOccurrenceOf answers an empty string once no "__" is left, which ends the loop.
    for (auto rest = layouts; rest.isNotEmpty(); rest = rest.fromFirstOccurrenceOf ("__", false, false))
    {
        const auto configuration = rest.upToFirstOccurrenceOf ("__", false, false);
        configurations.add ({ configuration.upToFirstOccurrenceOf ("_", false, false).getIntValue(),
                              configuration.fromFirstOccurrenceOf ("_", false, false).getIntValue() });
    }

    return configurations;
}

/** A side of the stored editor size: the current one when the state has none, the default one when
    what it has is no whole number of pixels a screen could hold. */
int readEditorSide (const juce::XmlElement& state, const char* name, int current, int fallback)
{
    if (! state.hasAttribute (name))
        return current;

    const auto text = state.getStringAttribute (name).trim();

    // Nine digits stay below the largest int, so getIntValue cannot overflow. Signs and decimal
    // points are refused: "-5" and "900.5" both give the fallback.
    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return fallback;

    const auto side = text.getIntValue();
    return side >= 1 && side <= VraktFrame::maximumEditorSide ? side : fallback;
}

bool isInstanceId (const juce::String& text)
{
    // This is the form Uuid::toString writes, without dashes.
    return text.length() == 32 && text.containsOnly ("0123456789abcdefABCDEF");
}

} // namespace

//==============================================================================
VraktFrame::VraktFrame()
    : AudioProcessorLight (createDefaultBuses (busLayouts))
{
    power.setIconName ("power");
    showHelp.setIconName ("help");
    contextEditorManager.setCurrentScene (&frameScene);
    setApplicationCommandManagerToWatch (this);
    setDefaultEditorSize (defaultEditorWidth, defaultEditorHeight);
    history.clearHistory();
}

VraktFrame::~VraktFrame()
{
    // The host list holds the product's own parameters: forget them before they go with it.
    pluginParameters.releaseAll();
    // The product goes while weak references to the frame still work, since its destructor may
    // need the frame: SimpleProduct takes its preset list off the history there.
    product.reset();
    masterReference.clear();
}

void VraktFrame::setProduct (Product* newProduct)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the product and keep the
    // dangling pointer.
    if (newProduct == product.get())
        return;

    pluginParameters.releaseAll();
    product.reset (newProduct);
}

juce::Rectangle<int> VraktFrame::getShownEditorSize() const
{
    juce::Rectangle<int> shown (editorWidth, editorHeight);

    // The desktop's displays need a running message manager; without one the stored size is
    // returned unlimited.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return shown;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        // Never below the product's default editor, which a small screen shows in part.
        auto largest = display->userArea.withZeroOrigin();

        if (product != nullptr)
        {
            const auto least = product->getDefaultEditorBounds();
            largest.setSize (juce::jmax (largest.getWidth(), (int) least.getWidth()), juce::jmax (largest.getHeight(), (int) least.getHeight()));
        }

        // With a default editor of 900 by 556, a stored 2000 by 1200 shows as 1440 by 800 on a
        // screen with that much room. On one with 800 by 500 it shows as 900 by 556.
        shown.setSize (juce::jmin (shown.getWidth(), largest.getWidth()), juce::jmin (shown.getHeight(), largest.getHeight()));
    }

    return shown;
}

void VraktFrame::editorResized (int width, int height)
{
    // A size the screen made smaller is shown, not chosen: the user's own stays for the next screen.
    if (width > 0 && height > 0 && juce::Rectangle<int> (width, height) != getShownEditorSize())
        setEditorSize (width, height);
}

void VraktFrame::setDefaultEditorSize (int width, int height)
{
    // Kept apart from the current size, because setStateFromXml falls back on it when a stored
    // side is malformed.
    defaultEditorSize.setSize (width, height);
    setEditorSize (width, height);
}

bool VraktFrame::isBypassed() const
{
    return power.getValue() == 0.0;
}

void VraktFrame::setEditorSize (int width, int height)
{
    editorWidth = width;
    editorHeight = height;
}

void VraktFrame::toggleEditorFlag()
{
    editorFlag = ! editorFlag;
    sendChangeMessage();
}

bool VraktFrame::resetProduct()
{
    // Listeners run at once on the calling thread, before and after the reset. Both calls stay
    // outside the lock, so that slow listeners do not hold up the audio block.
    sendSynchronousChangeMessage();

    {
        // The audio thread renders the product under this lock.
        const juce::ScopedLock sl (frameLock);

        if (product != nullptr)
            product->reset();

        // Older undo steps would bring back values from before the reset.
        history.clearHistory();
    }

    sendSynchronousChangeMessage();
    return true;
}

//==============================================================================
const juce::String VraktFrame::getName() const
{
    // This name is also the tag of the state element and the name of the program.
    return product != nullptr ? product->getName() : AudioProcessorLight::getName();
}

void VraktFrame::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const DialogService::ScopedHostCall hostCall;

    if (product != nullptr)
        product->prepareToPlay (sampleRate, samplesPerBlock);
}

void VraktFrame::releaseResources()
{
    const DialogService::ScopedHostCall hostCall;

    if (product != nullptr)
        product->releaseResources();
}

juce::AudioProcessorEditor* VraktFrame::createEditor()
{
    // Without a factory, or when it makes no editor, the host still gets JUCE's generic one. The
    // caller owns the result.
    if (auto* factory = EditorServices::find<EditorFactory>())
        if (auto* editor = factory->createEditor (*this))
            return editor;

    return new juce::GenericAudioProcessorEditor (*this);
}

const juce::String VraktFrame::getProgramName (int)
{
    return getName();
}

bool VraktFrame::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // Only the channel counts of the main buses are compared, not their speaker arrangement.
    return isLayoutAccepted (busLayouts, layout.getMainInputChannels(), layout.getMainOutputChannels());
}

//==============================================================================
std::unique_ptr<juce::XmlElement> VraktFrame::createStateXml()
{
    auto state = std::make_unique<juce::XmlElement> (getName());

    // Has to stay the first child added, because setStateFromXml restores the key mappings from
    // the first child. Passing true stores only the differences from the default keys.
    if (auto mappings = getKeyMappings()->createXml (true))
        state->addChildElement (mappings.release());

    state->setAttribute ("instanceid", getId().toString());
    state->setAttribute ("guiw", editorWidth);
    state->setAttribute ("guih", editorHeight);
    state->setAttribute ("bypassed", isBypassed() ? 1 : 0);
    showHelp.writeToXml (*state, 0, {});

    if (product == nullptr)
    {
        pluginParameters.writeToXml (*state, 0);
        return state;
    }

    product->getHelpDelayParameter().writeToXml (*state, 0, {});
    state->setAttribute ("version", Preset::versionToText ((double) product->getVersion()));

    // setStateFromXml makes the same choice between list and plain parameters, so the two have to
    // change together.
    if (auto* presets = product->getPresetList())
    {
        presets->writeXmlElement (*state, 0);
        addUIStateToCurrentPreset (*state, *presets);
    }
    else
    {
        pluginParameters.writeToXml (*state, 0);
    }

    product->writeAttributes (*state, 0);
    return state;
}

void VraktFrame::addUIStateToCurrentPreset (juce::XmlElement& state, const PresetListBase& presets) const
{
    // A product may leave its views' state out of its presets, which users share; the instance keeps
    // it all the same, where the product's presets would hold it, so loadPreset gives it back.
    auto* list = state.getChildByName (presets.getTagName());
    // getChildByName finds the first match, so the first preset in the list's element is taken as
    // the current one.
    auto* current = list != nullptr ? list->getChildByName ("preset") : nullptr;

    // A UI state the preset wrote itself is left alone. Otherwise a copy is added, which the
    // preset element then owns.
    if (current != nullptr && current->getChildByName ("uistate") == nullptr)
        current->addChildElement (new juce::XmlElement (product->getUIState()));
}

void VraktFrame::setStateFromXml (const juce::XmlElement& state)
{
    const Parameter::ScopedReadReport report ("host state");

    // Kept as stored, for the next screen may be larger; editors show it within the one they are on.
    setEditorSize (readEditorSide (state, "guiw", editorWidth, defaultEditorSize.getWidth()),
                   readEditorSide (state, "guih", editorHeight, defaultEditorSize.getHeight()));

    showHelp.readFromXml (state, 0, nullptr, {});

    if (product != nullptr)
        product->getHelpDelayParameter().readFromXml (state, 0, nullptr, {});

    // A state without the attribute leaves the bypass as it is.
    const auto bypassed = state.getBoolAttribute ("bypassed", isBypassed());

    if (bypassed != isBypassed())
    {
        power.setValue (bypassed ? 0.0 : 1.0, nullptr, {}, true);
        sendChangeMessage();
    }

    // Uuid does not check its text and fills a short one up with zeros, so a missing or malformed
    // id is skipped and the frame keeps its own.
    if (const auto instanceId = state.getStringAttribute ("instanceid"); isInstanceId (instanceId))
        setId (juce::Uuid (instanceId));

    // If no mappings were stored, the first child is another element, which restoreFromXml refuses
    // by its tag.
    if (auto* first = state.getFirstChildElement())
        getKeyMappings()->restoreFromXml (*first);

    // No suspension: blocks go on playing the old state until the new one, prepared aside, is
    // swapped in under the frame lock.
    if (auto* presets = product != nullptr ? product->getPresetList() : nullptr)
    {
        presets->readXmlElement (state, 0, nullptr);
    }
    else if (product == nullptr || product->preparePreset (nullptr, state, 0))
    {
        {
            // preparePreset has already run without the lock, so the audio thread waits only for
            // the reading here. When it refuses, parameters and product stay as they were, though
            // the settings read above are already in place.
            const juce::ScopedLock sl (frameLock);
            pluginParameters.readFromXml (state, 0, nullptr);

            if (product != nullptr)
                product->readAttributes (state, 0, nullptr);
        }

        // Runs after the lock is released, so the audio thread does not wait while the replaced
        // state is freed.
        if (product != nullptr)
            product->releasePreparedPreset();
    }

    // Undo steps from before the restore belong to the old state, so none may survive it.
    history.clearHistory();
    sendChangeMessage();
}

//==============================================================================
juce::StringArray VraktFrame::getMenuBarNames()
{
    return getCommandCategories();
}

juce::PopupMenu VraktFrame::getMenuForIndex (int, const juce::String& menuName)
{
    juce::PopupMenu menu;

    // The menu is found by its name, which must be a command category as getMenuBarNames lists
    // them; the index is ignored.
    for (auto commandId : getCommandsInCategory (menuName))
        menu.addCommandItem (this, commandId);

    return menu;
}

//==============================================================================
bool VraktFrame::isLayoutAccepted (const juce::String& layouts, int inputChannels, int outputChannels)
{
    // Both counts must match within one configuration: "2_2__0_2" accepts 0 in with 2 out, but not
    // 2 in with 0 out.
    for (const auto& configuration : parseLayouts (layouts))
        if (configuration.inputs == inputChannels && configuration.outputs == outputChannels)
            return true;

    return false;
}

juce::AudioProcessor::BusesProperties VraktFrame::createDefaultBuses (const juce::String& layouts)
{
    BusesProperties buses;
    const auto configurations = parseLayouts (layouts);

    if (configurations.isEmpty())
        return buses;

    const auto addBuses = [&buses] (bool isInput, int channels)
    {
        // A side with no channels or a single one gets no bus.
        if (channels <= 1)
            return;

        // Four channels become two stereo buses, "input1" and "input2", of which only the first is
        // active by default.
        for (int bus = 0; bus < channels / 2; ++bus)
            buses.addBus (isInput, (isInput ? "input" : "output") + juce::String (bus + 1), juce::AudioChannelSet::stereo(), bus == 0);
    };

    // Only the first configuration shapes the buses; the later ones matter just in
    // isLayoutAccepted.
    addBuses (true, configurations.getFirst().inputs);
    addBuses (false, configurations.getFirst().outputs);
    return buses;
}
