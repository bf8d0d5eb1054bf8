/*
 * Builds a product from its name, settings and texts, and carries its state to and from presets
 * and the user's default file. createPreset gathers frame parameters, the openGL setting and the
 * UI state into one element, and loadPreset reads them back. Loading has three steps that must
 * keep their order: preparePreset copies the UI state without a lock, loadPreset swaps it in under
 * the lock, and releasePreparedPreset frees the old one afterwards. Preset lists drive these steps
 * for their listeners, while loadDefault runs them itself.
 */
#include "framework/frame/Product.h"

#include "framework/frame/PresetListBase.h"
#include "framework/frame/VraktFrame.h"
#include "framework/model/AudioThreadLocks.h"
#include "framework/model/DialogService.h"
#include "framework/model/EditorServices.h"
#include "framework/model/GuardedXml.h"
#include "framework/model/HelpTitles.h"
#include "framework/model/LockSource.h"
#include "framework/model/MakerFolders.h"
#include "framework/model/Translate.h"

namespace
{
/** A settings or default file, refused with the reason logged when it cannot be read safely. */
std::unique_ptr<juce::XmlElement> readOutsideXml (const juce::File& file)
{
    juce::String error;
    auto root = GuardedXml::parse (file, &error);

    if (root == nullptr)
        juce::Logger::writeToLog (file.getFullPathName() + " is not read: " + error);

    return root;
}
} // namespace

//==============================================================================
const char* const Product::versionText = VRAKT_VERSION_TEXT;

Product::Product (VraktFrame* frame, const juce::String& name)
    : hostFrame (frame)
{
    // The product's nodes and chains make their preset lists while it is being built.
    PresetListBase::installMaker();
    // The data folder, the default file and the root name of presets are derived from the name, so
    // it is set before anything below asks for them.
    setName (name);

    // The titles name the host parameters: read here, not by the editor, so that hosts see the
    // same names whether an editor was ever opened.
    HelpTitles::getInstance().loadForProduct (getDataFolder());

    if (auto* helpTexts = EditorServices::find<HelpTexts>())
        helpTexts->loadForProduct (*this);

    // Must exist before the frame learns of the product: createPreset copies it without checking
    // for null.
    uiState = std::make_unique<juce::XmlElement> ("uistate");
    readConfig();

    if (frame != nullptr)
        frame->setProduct (this);

    Translate::getInstance()->loadFromFile (findCommonDataFile (getDataFolder().getChildFile (Translate::getFileName())));

    helpDelay.setDescription ("help delay");
    openGL.setDescription ("openGL");
}

Product::~Product()
{
    // Cut first, so that a weak reference finds no product while the members are being destroyed.
    masterReference.clear();
}

void Product::readConfig()
{
    const auto file = getCommonVraktFolder().getChildFile ("config.xml");

    if (! Preset::isReadableFile (file))
        return;

    config = readOutsideXml (file);

    // The present value serves as the default, so a config without the attribute changes nothing.
    if (config != nullptr)
        openGL.setValue (config->getBoolAttribute ("openGL", openGL.isOn()) ? 1.0 : 0.0, nullptr, {}, true);
}

bool Product::isOpenGLOffered() const
{
    // With no readable config, or one that does not mention openGL, it is offered; only an
    // explicit false withdraws it.
    return config == nullptr || config->getBoolAttribute ("openGL", true);
}

VraktFrame* Product::getFrame() const
{
    return hostFrame.get();
}

juce::CriticalSection& Product::getFrameLock() const
{
    // Falls back to the same lock that PresetListBase::getRenderLock ends at, so both sides agree
    // when there is no frame.
    if (auto* frame = getFrame())
        return frame->getLock();

    return LockSource::getFallbackLock();
}

juce::File Product::getDataFolder() const
{
    return getCommonVraktFolder().getChildFile (getName());
}

juce::File Product::getDefaultFile() const
{
    return getUserVraktFolder().getChildFile (getName()).getChildFile ("default.xml");
}

//==============================================================================
std::unique_ptr<juce::Component> Product::createEditor()
{
    // The editor parts are looked up at run time; where none are registered, this and the three
    // methods below answer null or an empty array.
    auto* pieces = EditorServices::find<EditorPieces>();
    return pieces != nullptr ? pieces->createEditor (*this) : nullptr;
}

std::unique_ptr<juce::Component> Product::createStatusBar()
{
    auto* pieces = EditorServices::find<EditorPieces>();
    return pieces != nullptr ? pieces->createStatusBar (*this) : nullptr;
}

juce::Array<juce::PropertyComponent*> Product::getGlobalSettingsComponents()
{
    auto* pieces = EditorServices::find<EditorPieces>();
    return pieces != nullptr ? pieces->getGlobalSettingsComponents (*this) : juce::Array<juce::PropertyComponent*>();
}

std::unique_ptr<juce::Component> Product::createToolbar()
{
    auto* pieces = EditorServices::find<EditorPieces>();
    return pieces != nullptr ? pieces->createToolbar (*this) : nullptr;
}

//==============================================================================
std::unique_ptr<Preset> Product::createPreset (PresetListBase*, int flags)
{
    auto preset = std::make_unique<Preset> (getName(), (double) getVersion());

    if (auto* frame = getFrame())
        frame->getPluginParameters().writeToXml (*preset, 1);

    openGL.writeToXml (*preset, flags, {});
    // Copied, because the preset owns its children while the product goes on using its own state.
    preset->addChildElement (new juce::XmlElement (*uiState));
    return preset;
}

void Product::loadPreset (PresetListBase*, const juce::XmlElement& preset, VraktHistory* history, int flags)
{
    if (auto* frame = getFrame())
        frame->getPluginParameters().readFromXml (preset, flags, history);

    // Only pointers move here. The old state is parked in replacedUIState, as destroying a large
    // tree under the render lock would hold up the audio block. A preset without a "uistate"
    // leaves the present one in place.
    if (preparedUIState != nullptr)
        replacedUIState = std::exchange (uiState, std::move (preparedUIState));
    else if (auto* storedUIState = preset.getChildByName ("uistate"))
        uiState = copyUIState (*storedUIState);

    openGL.readFromXml (preset, flags, history, {});
    readAttributes (preset, flags, history);
}

bool Product::preparePreset (PresetListBase*, const juce::XmlElement& content, int)
{
    // A copy of a whole UI state is no work for the render lock that loadPreset runs under.
    auto* storedUIState = content.getChildByName ("uistate");
    // Content without a "uistate" also clears a copy left from an earlier call, so loadPreset
    // cannot swap in the wrong one.
    preparedUIState = storedUIState != nullptr ? copyUIState (*storedUIState) : nullptr;
    return true;
}

void Product::releasePreparedPreset()
{
    // Called once the lock is released; the replaced state is destroyed here. It does no harm when
    // nothing was prepared.
    preparedUIState.reset();
    replacedUIState.reset();
}

std::unique_ptr<juce::XmlElement> Product::copyUIState (const juce::XmlElement& stored)
{
    VRAKT_EXPECT_NO_AUDIO_LOCK ("copying a UI state");
    return std::make_unique<juce::XmlElement> (stored);
}

void Product::presetLoaded (PresetListBase* list, const juce::XmlElement& content, VraktHistory* history, int flags)
{
    loadPreset (list, content, history, flags);
}

//==============================================================================
bool Product::saveAsDefault()
{
    const auto file = getDefaultFile();

    if (file.exists())
    {
        juce::PopupMenu menu;
        menu.addItem (1, "overwrite current settings?");

        // Only the item with id 1 confirms; any other answer keeps the existing file.
        if (DialogService::getCurrent().showMenu (menu, {}) != 1)
            return false;
    }

    // createPreset ignores its list argument, so null will do.
    const auto preset = createPreset (nullptr, 1);
    writeXmlElement (*preset, 0);
    return preset->writeToFile (file, true);
}

void Product::loadDefault()
{
    const auto file = getDefaultFile();

    if (! Preset::isReadableFile (file))
        return;

    if (const auto preset = readOutsideXml (file))
    {
        const Parameter::ScopedReadReport report (file.getFullPathName());

        if (! preparePreset (nullptr, *preset, 0))
            return;

        {
            // A default can be loaded while the host renders: keep the audio block out of the change.
            const juce::ScopedLock sl (getFrameLock());
            // No history is passed, so loading a default is not an undo step.
            loadPreset (nullptr, *preset, nullptr, 0);
        }

        // Placed after the inner block, so the lock is already free when the old UI state is
        // deleted.
        releasePreparedPreset();
    }
}
