/*
 * Feeds one spectrum view and stores its state. Blocks arrive in pushAudio, are turned into
 * two-lane frames in a buffer that prepare may have enlarged, and go on to the analyser.
 * Construction enters that analyser in the registry found by the view's name, and destruction
 * takes it out again before deleting it. Reading a state restores the background image and the
 * analyser first and the reference curves last, because the ids in the reference entries depend on
 * the id the analyser ends up with.
 */
#include "modules/eq/Fennox.h"

#include "framework/model/EditorServices.h"
#include "framework/model/ParameterEditorServices.h"
#include "modules/eq/EQEditorServices.h"
#include "modules/eq/FennoxSettings.h"

namespace
{
// Frames a view takes per piece before it is prepared for more.
constexpr int initialFrames = 1024;
} // namespace

Fennox::Fennox (const juce::String& name, FennoxSettings& shared)
    : viewName (name)
    , settings (&shared.getAnalyserSettings())
    , registry (AnalyzerList::getForName (name))
    , frames (initialFrames)
{
    setXmlName (name);
    analyser = std::make_unique<StereoAnalyzer> (shared.getAnalyserSettings());
    analyser->setNameHolder (&shared.getInstanceName());
    // The references are built on plain pointers to the analyser and the registry, so the analyser
    // has to exist first.
    references = std::make_unique<AnalyserReferences> (analyser.get(), registry.get());
    references->setXmlName (name);
    analyser->setXmlName (name);

    // Registration comes last, when the analyser already has its name holder and XML name.
    if (auto* r = registry.get())
        r->addAnalyser (analyser.get());
}

Fennox::~Fennox()
{
    // Weak references to the view go null here, before any of its parts are taken down.
    masterReference.clear();

    if (auto* r = registry.get())
        r->removeAnalyser (analyser.get());

    // The references were given the analyser's pointer, so they go before it.
    references.reset();
    analyser.reset();
}

//==============================================================================
void Fennox::prepare (int maximumFrames)
{
    // The buffer only grows: a request for 512 frames after one for 4096 changes nothing.
    if (maximumFrames > frames.getCapacity())
        frames.setSize (maximumFrames);
}

void Fennox::pushAudio (const juce::AudioBuffer<float>& block) noexcept
{
    const int channels = block.getNumChannels();
    const int total = block.getNumSamples();
    const int piece = frames.getCapacity();

    // A zero piece size would also keep the loop below from advancing.
    if (channels < 1 || total < 1 || piece < 1)
        return;

    // Channels beyond the second are ignored.
    const float* first = block.getReadPointer (channels > 1 ? 1 : 0);
    const float* second = block.getReadPointer (0);
    auto* out = frames.getData();

    for (int start = 0; start < total; start += piece)
    {
        // With a capacity of 1024, a block of 2500 frames goes out as 1024, 1024 and 452.
        const int n = juce::jmin (piece, total - start);

        for (int i = 0; i < n; ++i)
            out[i] = TwoLane ((double) first[start + i], (double) second[start + i]);

        analyser->pushFrames (out, n);
    }
}

void Fennox::setSampleRate (double rate)
{
    // The settings are shared and held weakly, so they are checked on each call; the analyser is
    // owned and needs no check.
    if (auto* s = settings.get())
        s->setSampleRate (rate);

    analyser->setSampleRate (rate);
}

NamableObject* Fennox::getInstanceNameObject() const
{
    return analyser->getNameHolder();
}

//==============================================================================
juce::Array<juce::PropertyComponent*> Fennox::getPropertyComponents()
{
    juce::Array<juce::PropertyComponent*> rows;

    if (auto* s = settings.get())
        if (auto* services = EditorServices::find<ParameterEditorServices>())
            if (auto row = services->createPropertyComponent (s->refreshRate))
                rows.add (row.release());

    return rows;
}

std::unique_ptr<juce::Component> Fennox::createEditor()
{
    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createFennoxEditor (*this);

    return nullptr;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> Fennox::createXmlElement() const
{
    return createTypedElement (Fennox::getTagName(), Fennox::getTypeName());
}

void Fennox::writeXmlElement (juce::XmlElement& parent, int flags) const
{
    // The qualified calls bypass virtual dispatch, so this element holds the view's own attributes
    // even when a subclass overrides these methods.
    writeOwnElement (parent, Fennox::createXmlElement(), flags, [this] (juce::XmlElement& e, int f)
                     { Fennox::writeAttributes (e, f); });
}

void Fennox::readXmlElement (const juce::XmlElement& parent, int flags, VraktHistory* history)
{
    readOwnElement (parent, Fennox::getTagName(), flags, history, [this] (const juce::XmlElement& e, int f, VraktHistory* h)
                    { Fennox::readAttributes (e, f, h); });
}

void Fennox::writeAttributes (juce::XmlElement& element, int flags) const
{
    element.setAttribute ("bgimage", backgroundImagePath);
    analyser->writeXmlElement (element, flags);
    references->writeXmlElement (element, flags);
}

void Fennox::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    // Kept as read, so a state names the same image after a save even where the file is missing
    // here; the image itself only shows a file that can be there.
    if (element.hasAttribute ("bgimage"))
    {
        backgroundImagePath = element.getStringAttribute ("bgimage");
        // A relative or empty path becomes an empty file, since juce::File expects an absolute
        // path.
        const auto file = juce::File::isAbsolutePath (backgroundImagePath) ? juce::File (backgroundImagePath) : juce::File();

        if (file != backgroundImage.getFile())
            backgroundImage.setFile (file);
    }

    analyser->readXmlElement (element, flags, history);
    const auto* stored = analyser->findXmlChild (element);
    // This is taken from the XML, as the analyser's own id may differ once it has been registered
    // again below.
    const auto storedId = stored != nullptr ? stored->getStringAttribute ("id") : juce::String();

    // A stored id another registered analyser holds gives way to a fresh one.
    if (auto* r = registry.get())
        r->addAnalyser (analyser.get());

    const auto ownId = analyser->getId().toString();
    const auto* storedReferences = references->findXmlChild (element);

    // Nothing needs renaming when no references were stored, no id was stored, or the analyser
    // kept the stored id.
    if (storedReferences == nullptr || storedId.isEmpty() || storedId == ownId)
    {
        references->readXmlElement (element, flags, history);
        return;
    }

    // The entries stored for this view's own analyser follow it to its fresh id; read as stored
    // they would stand for the analyser that holds the id now, another instance's.
    juce::XmlElement parent ("views");
    auto* renamed = new juce::XmlElement (*storedReferences);
    // The references look for their element inside a parent, so the renamed copy gets a temporary
    // one, which also owns and deletes it.
    parent.addChildElement (renamed);

    for (auto* entry : renamed->getChildWithTagNameIterator ("ref"))
        if (entry->compareAttribute ("id", storedId))
            entry->setAttribute ("id", ownId);

    references->readXmlElement (parent, flags, history);
}
