/*
 * Caches display responses by band and width in one static list. A call to get drops the entries
 * of deleted bands, finds or adds its own entry and compares fresh probe readings with the stored
 * ones. The columns are computed again only if these differ. The result refers into the list, so
 * use it before the next get.
 */
#include "modules/eq/gui/BandResponseRows.h"

#include "modules/eq/EQScene.h"

namespace
{
constexpr int numProbes = 17;

double columnPosition (int i, int width)
{
    // With width 5, column 2 gives 2 / 4 = 0.5. A single column gives 0 instead of dividing by
    // zero.
    return width > 1 ? (double) i / (double) (width - 1) : 0.0;
}
} // namespace

std::vector<BandResponseRows::Entry>& BandResponseRows::entries()
{
    static std::vector<Entry> list;
    return list;
}

const std::vector<double>& BandResponseRows::get (const EQSceneBand& band, int width)
{
    auto& list = entries();
    width = juce::jmax (0, width);

    // Bands that are gone leave their places to the ones that come.
    list.erase (std::remove_if (list.begin(), list.end(), [] (const Entry& e) { return e.band == nullptr; }), list.end());

    auto found = std::find_if (list.begin(), list.end(), [&] (const Entry& e)
                               { return e.band.get() == &band && e.positions.size() == (size_t) width; });

    if (found == list.end())
    {
        list.push_back ({ const_cast<EQSceneBand*> (&band), {}, {} });
        found = list.end() - 1;
    }

    auto& entry = *found;
    std::vector<double> probes ((size_t) numProbes);

    for (int k = 0; k < numProbes; ++k)
        probes[(size_t) k] = band.getDisplayResponse ((double) k / (numProbes - 1), false);

    // A new entry has no probes yet, so it is always filled.
    if (probes == entry.probes && entry.positions.size() == (size_t) width)
        return entry.positions;

    entry.probes = std::move (probes);
    entry.positions.resize ((size_t) width);

    for (int i = 0; i < width; ++i)
        entry.positions[(size_t) i] = band.getDisplayResponse (columnPosition (i, width), false);

    return entry.positions;
}
