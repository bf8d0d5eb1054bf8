/*
 * Checks how a toolbar slider takes dragged modulation sources and hands them to its parameter's
 * modulation context, which decides on each link. The drag details do not carry the dragged
 * things: a test puts them into the one shared drag component, and the slider finds them there.
 * That component must therefore be filled before the slider is asked or dropped on. Results are
 * read from the connection counts at both ends and from the window's undo history.
 */
#include "tests/framework/gui/ParameterTestSupport.h"

#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/DragDescriptions.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/VraktHistory.h"
#include "tests/framework/model/ModulationTestSupport.h"

namespace
{
/** Takes only one source and notes every pair it is asked about. */
struct PickyContext final : public ModulationList
{
    bool acceptsConnection (ModulationSource* source, ModulationTarget&) override
    {
        // Noted before the answer is given, so refused sources show up too.
        asked.add (source);
        return source == accepted;
    }

    std::unique_ptr<AudioItem> newItem (const juce::XmlElement*) override { return nullptr; }

    ModulationSource* accepted = nullptr;
    juce::Array<ModulationSource*> asked;
};

// Tells only the kind of drag and a position; the source component is null.
const juce::DragAndDropTarget::SourceDetails ownDrag (DragDescriptions::source, nullptr, { 5, 5 });

class ToolbarSliderTest : public vrakt::test::FrameEditorTest
{
protected:
    ToolbarSliderTest()
    {
        parameter.setModulationContext (&context);
        context.accepted = &fits;
        place (slider, { 20, 20, 120, 24 });
    }

    // The shared component outlives the fixture and may still point at fits and other, so it is
    // emptied before these members are destroyed.
    ~ToolbarSliderTest() override { HalvornTreeItemDragAndDropComponent::getClearedInstance(); }

    vrakt::test::TestSource fits { "fits" };
    vrakt::test::TestSource other { "other" };
    SimpleParameter parameter { "cutoff", 0.0, 1.0, 0.5 };
    PickyContext context;
    // Declared after parameter, whose address it takes, and so destroyed before it.
    ToolbarSlider slider { 0, &parameter };
};
} // namespace

TEST_F (ToolbarSliderTest, ADragOfNoModulationSourceIsRefused)
{
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedTaggedItem (SimpleTaggedItem ("/tmp/a.wav", "file", "a"));
    drag->addDraggedFile ("/tmp/b.wav");

    EXPECT_FALSE (slider.isInterestedInDragSource (ownDrag));
    EXPECT_TRUE (context.asked.isEmpty());
    EXPECT_FALSE (slider.isInterestedInFileDrag ({ "/tmp/b.wav" })) << "files from outside are no sources either";

    history().clearHistory();
    slider.dropped (5, 5, drag);
    EXPECT_FALSE (history().canUndo()) << "a drop of nothing it takes records nothing";
}

TEST_F (ToolbarSliderTest, SourcesOfWhichOneFitsAreTakenAndOneUndoRemovesTheLinks)
{
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedObject (&fits);
    drag->addDraggedObject (&other);

    EXPECT_EQ (ToolbarSlider::getDraggedSources (drag), (juce::Array<ModulationSource*> { &other, &fits })) << "the last dragged first";
    EXPECT_TRUE (slider.isInterestedInDragSource (ownDrag)) << "one that fits is enough";

    // Forgets what the interest check asked, so that only the drop's own questions count below.
    context.asked.clear();
    history().clearHistory();
    slider.itemDropped (ownDrag);

    EXPECT_TRUE (context.asked.contains (&fits) && context.asked.contains (&other)) << "both are handed on; the context decides";
    EXPECT_EQ (parameter.getNumConnections(), 1);
    EXPECT_EQ (fits.getNumConnections(), 1);
    EXPECT_EQ (other.getNumConnections(), 0);
    EXPECT_EQ (drag->getSourceHistory(), &history()) << "the drop records into the slider's window";
    EXPECT_EQ (history().getUndoDescription(), "add modulation");

    history().undo();
    EXPECT_EQ (parameter.getNumConnections(), 0);
    EXPECT_EQ (context.size(), 0);
    EXPECT_FALSE (history().canUndo()) << "one step";
}

TEST_F (ToolbarSliderTest, ItIsStillAParameterSlider)
{
    // Fifty pixels up, from y 12 to y -38, add 0.1 to the starting 0.5.
    mouse->drag (slider, { 60, 12 }, { 60, -38 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_DOUBLE_EQ (parameter.getValue(), 0.6);
}
