#pragma once

/** The descriptions that tell drop targets which kind of drag is under way; what is dragged is held by
    the process-wide drag object. */
struct DragDescriptions
{
    /** Every drag this program starts. */
    static constexpr const char* source = "vraktdndsource";
    static constexpr const char* object = "vraktdndobject";
    static constexpr const char* browserFiles = "browserfiles";
    static constexpr const char* chainElement = "pluginchainelement";
    static constexpr const char* treeItem = "drommeltreeitem";
};
