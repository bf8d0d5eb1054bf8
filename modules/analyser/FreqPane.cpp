/*
 * Converts between positions on a logarithmic frequency axis and fractions of its top frequency,
 * and loads the grid frequencies from the user's list. The two conversions are inverses as long as
 * the span is above 1. The list is read once, during construction, and a missing file is replaced
 * by one holding the defaults.
 */
#include "modules/analyser/FreqPane.h"

#include "framework/model/GuardedXml.h"
#include "framework/model/MakerFolders.h"

#include <cmath>

FreqPane::FreqPane()
{
    loadFrequencyList();
}

FreqPane::~FreqPane()
{
    masterReference.clear();
}

double FreqPane::positionToFraction (double p) const
{
    const double span = getFrequencySpan();
    // With a span of 100, position 0 gives 0.01, 0.5 gives 0.1 and 1 gives 1.
    return std::pow (span, p) / span;
}

double FreqPane::fractionToPosition (double x) const
{
    const double span = getFrequencySpan();
    // The fraction must be above zero for the logarithm; at 1 / span the position is 0, and
    // smaller fractions come out negative.
    return std::log (x * span) / std::log (span);
}

juce::File FreqPane::getFrequencyListFile()
{
    return getUserVraktFolder().getChildFile ("frequency lists").getChildFile ("default.xml");
}

juce::Array<float> FreqPane::getDefaultFrequencies()
{
    return { 40.0f, 60.0f, 80.0f, 120.0f, 320.0f, 520.0f, 720.0f, 1200.0f, 3200.0f, 6000.0f, 12000.0f, 15000.0f, 18000.0f };
}

void FreqPane::loadFrequencyList()
{
    const auto file = getFrequencyListFile();

    if (file.existsAsFile())
    {
        juce::String error;
        const auto root = GuardedXml::parse (file, &error);

        if (root != nullptr && root->hasTagName ("frequencys"))
        {
            for (auto* child : root->getChildIterator())
            {
                const double freq = child->getDoubleAttribute ("freq", 0.0);

                // Checked again as a float, because a finite double such as 1e300 overflows to
                // infinity when narrowed.
                if (std::isfinite (freq) && std::isfinite ((float) freq))
                    gridFrequencies.add ((float) freq);
            }

            return;
        }

        // The user's file may hold something we cannot read; it is theirs, so it stays as it is.
        juce::Logger::writeToLog ("frequency list not used (" + (error.isNotEmpty() ? error : juce::String ("no frequencys element"))
                                  + "): " + file.getFullPathName());
        gridFrequencies = getDefaultFrequencies();
        return;
    }

    gridFrequencies = getDefaultFrequencies();

    juce::XmlElement list ("frequencys");

    // Written highest first, so later runs read the grid in descending order while this one holds
    // it ascending; users of the grid cannot rely on either.
    for (int i = gridFrequencies.size(); --i >= 0;)
        list.createNewChildElement ("frequency")->setAttribute ("freq", (double) gridFrequencies.getUnchecked (i));

    // JUCE's default format: UTF-8, no DTD, lines wrapped at 60.
    writeMakerFile (file, list.toString(), true);
}
