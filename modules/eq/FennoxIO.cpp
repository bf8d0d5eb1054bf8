/*
 * Runs the "pre" and "post" views as a pair over one shared settings object. Sample rate and block
 * size are passed on to both views, and the pair's state is written and read as the settings'
 * attributes followed by each view's element. On reading, settings values are checked first and
 * bad ones dropped, so that one broken number does not spoil the rest.
 */
#include "modules/eq/FennoxIO.h"

#include "framework/model/EditorServices.h"
#include "framework/model/ParameterEditorServices.h"
#include "modules/analyser/StereoAnalyzerReference.h"
#include "modules/eq/EQEditorServices.h"

FennoxIO::FennoxIO()
{
    preView = std::make_unique<Fennox> ("pre", fennoxSettings);
    postView = std::make_unique<Fennox> ("post", fennoxSettings);

    // The "post" view's own curve starts with its mid switch on; if the master reference is of
    // another type, the cast gives null and nothing is switched.
    if (auto* own = dynamic_cast<StereoAnalyzerReference*> (postView->getReferences().getMasterReference()))
        own->getSwitchParameters().mid.setValue (1.0, nullptr, {}, true);
}

FennoxIO::~FennoxIO()
{
    // Weak references to the pair are emptied while both views still exist.
    masterReference.clear();
    preView.reset();
    postView.reset();
}

void FennoxIO::setSampleRate (double rate)
{
    fennoxSettings.getAnalyserSettings().setSampleRate (rate);
    preView->setSampleRate (rate);
    postView->setSampleRate (rate);
}

void FennoxIO::prepareViews (int maximumFrames)
{
    preView->prepare (maximumFrames);
    postView->prepare (maximumFrames);
}

juce::Array<juce::PropertyComponent*> FennoxIO::getPropertyComponents()
{
    juce::Array<juce::PropertyComponent*> rows;
    auto& s = fennoxSettings.getAnalyserSettings();

    if (auto* services = EditorServices::find<ParameterEditorServices>())
        for (auto* p : { (Parameter*) &s.refreshRate, (Parameter*) &s.order })
            if (auto row = services->createPropertyComponent (*p))
                rows.add (row.release());

    return rows;
}

std::unique_ptr<juce::Component> FennoxIO::createEditor()
{
    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createFennoxIOEditor (*this);

    return nullptr;
}

void FennoxIO::writeAttributes (juce::XmlElement& element, int flags) const
{
    fennoxSettings.writeAttributes (element, flags);
    preView->writeXmlElement (element, flags);
    postView->writeXmlElement (element, flags);
}

void FennoxIO::readAttributes (const juce::XmlElement& given, int flags, VraktHistory* history)
{
    // Refused settings are taken out of a copy, so that the settings' own read keeps their values.
    juce::XmlElement element (given);
    juce::StringArray refused;

    for (auto* p : fennoxSettings.getAnalyserSettings().getParameters())
    {
        // A parameter without a stored element is passed over here and not reported.
        for (auto* child : element.getChildWithTagNameIterator ("parameter"))
        {
            if (! child->compareAttribute ("name", p->getName()))
                continue;

            const auto text = child->getStringAttribute ("value").trim();
            const double v = text.getDoubleValue();
            // The character check matters because getDoubleValue reads "12abc" as 12 and empty
            // text as 0; the finite check catches overflow such as "1e999".
            const bool number = text.isNotEmpty() && text.containsOnly ("0123456789+-.eE") && std::isfinite (v);

            // Both ends of the range are accepted.
            if (! number || v < p->getMinimum() || v > p->getMaximum())
            {
                refused.add (p->getName() + "=" + text);
                // This deletes the child, so the iterator must not advance from it; the break
                // below leaves the loop in time.
                element.removeChildElement (child, true);
            }

            break;
        }
    }

    if (! refused.isEmpty())
        juce::Logger::writeToLog ("analyser views: kept the settings for " + refused.joinIntoString (", "));

    // The views read from the same filtered copy, after the settings they share are in place.
    fennoxSettings.readAttributes (element, flags, history);
    preView->readXmlElement (element, flags, history);
    postView->readXmlElement (element, flags, history);
}
