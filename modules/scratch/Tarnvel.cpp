#include "modules/scratch/Tarnvel.h"

#include "framework/frame/VraktStudioFrame.h"

Tarnvel::Tarnvel (VraktFrame* frame, const juce::String& productName)
    : SimpleProduct<Preset> (frame, productName)
{
    if (frame != nullptr)
        frame->setDefaultEditorSize (800, 600);

    setModule (new ScratcherModule());
    loadDefault();
}

Tarnvel::~Tarnvel()
{
    // A frame that outlives its product must not render the node that goes with it.
    if (auto* studio = dynamic_cast<VraktStudioFrame*> (getFrame()))
    {
        studio->setAudioOutputPort (nullptr);
        studio->setMidiInputPort (nullptr);
    }

    module.reset();
}

void Tarnvel::setModule (ScratcherModule* newModule)
{
    if (newModule == module.get())
        return;

    std::unique_ptr<ScratcherModule> old;

    {
        const juce::ScopedLock sl (getFrameLock());
        old = std::exchange (module, std::unique_ptr<ScratcherModule> (newModule));

        if (module != nullptr && sampleRate > 0.0)
            module->prepareToPlay (sampleRate, blockSize);

        if (auto* studio = dynamic_cast<VraktStudioFrame*> (getFrame()))
        {
            studio->setAudioOutputPort (module != nullptr ? &module->getAudioOutput() : nullptr);
            studio->setMidiInputPort (module != nullptr ? &module->getMidiInput() : nullptr);
        }
    }

    // Only now that no block can reach it.
    old.reset();
}

std::unique_ptr<juce::Component> Tarnvel::createEditor()
{
    return module != nullptr ? module->createGUI() : nullptr;
}

void Tarnvel::prepareToPlay (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;

    if (module != nullptr)
        module->prepareToPlay (sampleRate, blockSize);
}

void Tarnvel::releaseResources()
{
    if (module != nullptr)
        module->releaseResources();
}

void Tarnvel::addToPanel (juce::PropertyPanel& panel)
{
    SimpleProduct<Preset>::addToPanel (panel);

    if (module != nullptr)
    {
        module->getPropertySections (panel);
        module->getOverSampler().addToPanel (panel);
    }
}

std::unique_ptr<Preset> Tarnvel::createPreset (PresetListBase*, int)
{
    auto preset = std::make_unique<Preset> (getName(), (double) getVersion());

    if (module != nullptr)
        module->writeAttributes (*preset, 1);

    return preset;
}

void Tarnvel::writeAttributes (juce::XmlElement& element, int flags) const
{
    if (element.getTagName() == getTagName())
    {
        if (module != nullptr)
            module->writeAttributes (element, flags);

        return;
    }

    // The frame's state gets the product's element without its id: the state is given back through the
    // preset it also holds, which carries none, and a restored instance must write the same state again.
    auto own = createXmlElement();
    writeAttributes (*own, flags);
    element.addChildElement (own.release());
}

const juce::XmlElement& Tarnvel::findNodeElement (const juce::XmlElement& element) const
{
    if (element.getTagName() != getTagName())
        if (auto* own = findXmlChild (element))
            return *own;

    return element;
}

bool Tarnvel::preparePreset (PresetListBase* list, const juce::XmlElement& content, int flags)
{
    return SimpleProduct<Preset>::preparePreset (list, content, flags)
           && (module == nullptr || module->prepareAttributes (findNodeElement (content), flags));
}

void Tarnvel::releasePreparedPreset()
{
    if (module != nullptr)
        module->releasePreparedAttributes();

    SimpleProduct<Preset>::releasePreparedPreset();
}

void Tarnvel::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    if (element.getTagName() != getTagName() && findXmlChild (element) != nullptr)
    {
        readXmlElement (element, flags, history);
        return;
    }

    if (module != nullptr)
        module->readAttributes (element, flags, history);
}
