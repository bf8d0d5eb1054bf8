/*
 * Checks that a component finds the nearest UIStateSource above it, that its state element is
 * looked up by id or appended there, and that a missing component, source or element gives null.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/layout/UIStateSource.h"

namespace
{
struct Root final : public juce::Component,
                    public UIStateSource
{
    juce::XmlElement* getUIStateElement() override { return element.get(); }
    std::unique_ptr<juce::XmlElement> element = std::make_unique<juce::XmlElement> ("uistate");
};
} // namespace

TEST (UIStateSource, ComponentsFindTheirStateByIdBelowTheNearestSource)
{
    Root root, inner;
    juce::Component child;
    root.addChildComponent (inner);
    inner.addChildComponent (child);

    EXPECT_EQ (UIStateSource::findFor (&child), &inner);
    EXPECT_EQ (UIStateSource::findFor (&inner), &root) << "a source never finds itself";
    EXPECT_EQ (UIStateSource::findFor (&root), nullptr);
    EXPECT_EQ (UIStateSource::findFor (nullptr), nullptr);

    // Any tag with the id is the component's; a missing one is appended as "state".
    auto* stored = inner.element->createNewChildElement ("row");
    stored->setAttribute ("id", "Rows");
    child.setComponentID ("Rows");
    EXPECT_EQ (UIStateSource::getStateFor (&inner, child), stored);

    auto* created = UIStateSource::getStateForID (&inner, "Zoom");
    ASSERT_NE (created, nullptr);
    EXPECT_EQ (created->getTagName(), "state");
    EXPECT_EQ (created->getStringAttribute ("id"), "Zoom");
    EXPECT_EQ (inner.element->getChildElement (1), created);
    // Asking again must return the element made before. With "Rows" and "Zoom" stored the count
    // stays at two; a lookup that appended on each call would make it three.
    EXPECT_EQ (UIStateSource::getStateForID (&inner, "Zoom"), created);
    EXPECT_EQ (inner.element->getNumChildElements(), 2);

    inner.element.reset();
    // The source is still there but has no element to search or append to, so the result is null.
    EXPECT_EQ (UIStateSource::getStateForID (&inner, "Zoom"), nullptr);
    EXPECT_EQ (UIStateSource::getStateForID (nullptr, "Zoom"), nullptr);
}
