#pragma once

#include "modules/tagging/Ostrima.h"

namespace vrakt::bench
{
/** The import benchmarks' reference: the entries imported into the catalogue file in one transaction
    by prepared SELECT / UPDATE / INSERT statements on the sqlite3 C API (a catalogued path's row is
    revived, a new one inserted), as the least an import must do. True when every entry has its id
    and the transaction committed. */
bool referenceImport (const juce::File& catalogue, const juce::Array<Ostrima::FileEntry>& entries, int busyTimeoutMs);
} // namespace vrakt::bench
