/*
 * Answers whether one object can be reached from a node through dependency lists, walking depth
 * first with its own stack instead of recursion from node to node.
 */
#include "modules/eq/Dependency.h"

bool DependecyNode::dependsOn (Dependency* other)
{
    juce::Array<DependecyNode*> visited { this };
    juce::Array<DependecyNode*> pending { this };

    while (! pending.isEmpty())
    {
        const auto dependencies = pending.removeAndReturn (pending.size() - 1)->getDependencies();

        for (int i = dependencies.size(); --i >= 0;)
        {
            auto* entry = dependencies.getUnchecked (i);

            if (entry == nullptr)
                continue;

            // Compared before the visited test, so a node asked about itself gets true when a loop
            // of links leads back to it.
            if (entry == other)
                return true;

            // A node's own test would walk its list again without knowing what was seen already.
            if (auto* node = dynamic_cast<DependecyNode*> (entry))
            {
                if (! visited.contains (node))
                {
                    visited.add (node);
                    pending.add (node);
                }
            }
            else if (entry->dependsOn (other))
            {
                return true;
            }
        }
    }

    return false;
}
