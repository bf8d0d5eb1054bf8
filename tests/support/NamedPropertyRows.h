#pragma once

#include "framework/model/EditorServices.h"
#include "framework/model/Parameter.h"
#include "framework/model/ParameterEditorServices.h"

namespace vrakt::test
{
/** Stands in for the editor framework's property rows while it lives: one row per parameter, named
    after it, and no parameter editor. */
class NamedPropertyRows final : public ParameterEditorServices
{
public:
    using Start = EditorServices::ScopedOverride::Start;

    explicit NamedPropertyRows (Start start = Start::keepingTheOthers)
        : scope (start)
    {
        scope.provide<ParameterEditorServices> (*this);
    }

    std::unique_ptr<juce::Component> createParameterEditor (Parameter&) override { return nullptr; }

    std::unique_ptr<juce::PropertyComponent> createPropertyComponent (Parameter& p) override
    {
        struct Row final : public juce::PropertyComponent
        {
            explicit Row (const juce::String& name)
                : juce::PropertyComponent (name, 20)
            {
            }
            void refresh() override {}
        };

        return std::make_unique<Row> (p.getName());
    }

    /** The rows' names, in their order; the rows are deleted. */
    static juce::StringArray namesOf (const juce::Array<juce::PropertyComponent*>& rows)
    {
        juce::OwnedArray<juce::PropertyComponent> owned;
        owned.addArray (rows);
        juce::StringArray names;

        for (auto* row : owned)
            names.add (row->getName());

        return names;
    }

private:
    EditorServices::ScopedOverride scope;

    JUCE_DECLARE_NON_COPYABLE (NamedPropertyRows)
};
} // namespace vrakt::test
