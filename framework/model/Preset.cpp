#include "framework/model/Preset.h"

#include "framework/model/DialogService.h"
#include "framework/model/GuardedXml.h"
#include "framework/model/MakerFolders.h"

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>

namespace
{
bool isNumericText (const juce::String& text)
{
    return text.containsOnly ("0123456789+-.");
}

/** Nine decimal places as a whole number. Rounding in double is 64-bit rounding wherever that is
    defined, and beyond 2^53 the products are whole numbers already, so nothing wraps. */
double toNanoUnits (const juce::String& text)
{
    return std::round (text.getDoubleValue() * 1.0e9);
}

bool valuesMatch (const juce::String& a, const juce::String& b)
{
    if (isNumericText (a) && isNumericText (b))
        return toNanoUnits (a) == toNanoUnits (b);

    return a == b;
}
} // namespace

Preset::Preset (const juce::File& file)
    : juce::XmlElement ("tmp")
    , filePath (file.getFullPathName())
{
    if (! isReadableFile (file))
        return;

    if (auto root = GuardedXml::parse (file))
    {
        juce::XmlElement::operator= (*root);
        type = getStringAttribute ("type");
    }
}

Preset::Preset (const juce::XmlElement& element)
    : juce::XmlElement (element)
{
}

Preset::Preset (const juce::String& presetType, double version)
    : juce::XmlElement ("preset")
    , type (presetType)
{
    setAttribute ("type", presetType);
    setAttribute ("version", versionToText (version));
}

Preset::~Preset()
{
    masterReference.clear();
}

std::unique_ptr<Preset> Preset::duplicate() const
{
    auto copy = std::make_unique<Preset> (static_cast<const juce::XmlElement&> (*this));
    copy->filePath = filePath;
    copy->type = type;
    return copy;
}

juce::String Preset::getName() const
{
    if (hasAttribute ("presetName"))
        return getStringAttribute ("presetName");

    return getStringAttribute ("name");
}

void Preset::setName (const juce::String& name)
{
    setAttribute ("name", name);
}

bool Preset::isEqualTo (const Preset& other) const
{
    juce::XmlElement a (*this), b (other);
    a.removeAttribute ("name");
    b.removeAttribute ("name");
    return elementsMatch (a, b);
}

bool Preset::writeToFile (const juce::File& file, bool userCaused) const
{
    auto format = juce::XmlElement::TextFormat();
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;

    if (writeMakerFile (file, toString (format), false))
        return true;

    if (userCaused)
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "error", "Couldn't write to the specified file!", nullptr);

    return false;
}

bool Preset::elementsMatch (const juce::XmlElement& a, const juce::XmlElement& b)
{
    if (a.getNumAttributes() != b.getNumAttributes())
        return false;

    for (int i = a.getNumAttributes(); --i >= 0;)
    {
        const auto name = a.getAttributeName (i);

        if (name == "id" || name == "refid")
            continue;

        if (! b.hasAttribute (name) || ! valuesMatch (a.getAttributeValue (i), b.getStringAttribute (name)))
            return false;
    }

    if (a.getNumChildElements() != b.getNumChildElements())
        return false;

    // Children are a linked list: walk both together rather than index them.
    for (auto *childA = a.getFirstChildElement(), *childB = b.getFirstChildElement(); childA != nullptr;
         childA = childA->getNextElement(), childB = childB->getNextElement())
        if (! elementsMatch (*childA, *childB))
            return false;

    return true;
}

juce::String Preset::versionToText (double version)
{
    // The classic locale keeps a host's decimal comma out of stored files.
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text << std::setprecision (20) << version;
    return text.str();
}

bool Preset::isReadableFile (const juce::File& file)
{
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());

    return file.getFullPathName().isNotEmpty()
           && std::filesystem::is_regular_file (path, error)
           && file.getSize() <= maximumFileSize;
}
