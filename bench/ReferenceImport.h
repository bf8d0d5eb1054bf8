#pragma once

#include "modules/tagging/Ostrima.h"

namespace vrakt::bench
{
/** The import benchmarks' reference: the entries imported into the catalogue file in one transaction
    by prepared SELECT / UPDATE / INSERT statements on the sqlite3 C API (a catalogued path's row is
    revived, a new one inserted), as the least an import must do. True when every entry has its id
    and the transaction committed. */
bool referenceImport (const juce::File& catalogue, const juce::Array<Ostrima::FileEntry>& entries, int busyTimeoutMs);

/** What the model holds while it imports, set up outside the timing as the model's own set-up is:
    the copy switched to WAL (the model's first write does that) and a reading connection kept open
    on it, so the reference's write connection, like the model's, is not the last to close. */
class ReferenceSetUp final
{
public:
    explicit ReferenceSetUp (const juce::File& catalogue);
    ~ReferenceSetUp();

private:
    struct sqlite3* reader = nullptr;
};
} // namespace vrakt::bench
