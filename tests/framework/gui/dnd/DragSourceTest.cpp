/*
 * Checks the sending side of a drag: the image drawn for the dragged contents, the conditions
 * under which a drag starts, and what the readers answer when several things are dragged. All
 * tests fill the one shared drag component after clearing it. The start test needs a view placed
 * in an editor and a simulated mouse gesture, because a drag can begin only from inside both. The
 * fixture clears the component again when a test ends.
 */
#include "tests/framework/gui/ParameterTestSupport.h"

#include "framework/gui/look/SVGIcon.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "tests/framework/model/ModulationTestSupport.h"

namespace
{
/** A dragged object that can become a tagged item, as a preset list is. */
struct ItemSource final : public DraggableObject, public TaggedItemSource
{
    // The tests use this object for its address alone, so making a tagged item can answer null.
    juce::String getIconName() const override { return "star"; }
    std::unique_ptr<TaggedItemBase> createTaggedItem() override { return nullptr; }
};

// Counts pixels that are more than half opaque, so faint edges of an icon are left out. The right
// and bottom edges of the area are exclusive.
int opaquePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

    return n;
}

/** Starts the drag from its own mouse drag, as rows and file views do. */
struct DragStarterView final : public juce::Component
{
    void mouseDrag (const juce::MouseEvent&) override
    {
        // Tried once per view. A further drag event would ask while the drag is already running,
        // get false and overwrite the result the test wants to read.
        if (! tried)
            started = HalvornTreeItemDragAndDropComponent::getInstance()->startDrag (this);

        tried = true;
    }

    bool tried = false, started = false;
};

class DragSourceTest : public vrakt::test::FrameEditorTest
{
protected:
    // The shared component refers to objects that are local to a test, so it is emptied before the
    // next test can read them.
    ~DragSourceTest() override { HalvornTreeItemDragAndDropComponent::getClearedInstance(); }
};
} // namespace

TEST_F (DragSourceTest, TheImageHasASquarePerObjectAndFileWithTheObjectsIcons)
{
    vrakt::test::TestSource item ("lfo");
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedItem (&item);
    drag->addDraggedFile ("/tmp/one.wav");
    drag->addDraggedFile ("/tmp/two.wav");

    const auto image = drag->createDragImage (look.iconSize);
    vrakt::test::saveEnlarged (vrakt::test::onBase (image), "drag-image-one-item-two-files");
    // One item and two files make three squares of 24, so the image is 72 wide. The files take up
    // room although their squares stay blank.
    ASSERT_EQ (image.getWidth(), 72);
    ASSERT_EQ (image.getHeight(), 24);
    EXPECT_TRUE (image.hasAlphaChannel());

    EXPECT_GT (opaquePixels (image, { 0, 0, 24, 24 }), 20) << "the item's icon, at the left";
    EXPECT_EQ (opaquePixels (image, { 24, 0, 48, 24 }), 0) << "files get no icon";

    // Holds the last fully opaque pixel in scanning order. Partly transparent edge pixels are
    // skipped, as they would not show the icon's plain colour.
    juce::Colour brightest;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
                brightest = image.getPixelAt (x, y);

    EXPECT_TRUE (vrakt::test::coloursNear (brightest, look.textColour, 40)) << "drawn in the text colour";
}

TEST_F (DragSourceTest, StartsOnlyInsideAnEditorDuringAMouseDragAndNotTwice)
{
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedFile ("/tmp/one.wav");

    juce::Component loose;
    EXPECT_FALSE (drag->startDrag (&loose)) << "no editor around it";
    EXPECT_FALSE (drag->startDrag (nullptr));

    DragStarterView view;
    place (view, { 20, 20, 100, 100 });
    EXPECT_FALSE (drag->startDrag (&view)) << "no mouse gesture, no drag";

    mouse->time += 1000;
    const auto at = editor->getLocalPoint (&view, juce::Point<int> (50, 50));
    // A move without a button, a press, then a move of 30 with the button held. The last one
    // reaches mouseDrag, which starts the drag.
    mouse->event (at, {});
    mouse->event (at, juce::ModifierKeys::leftButtonModifier);
    mouse->event (at + juce::Point<int> (0, 30), juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (view.started);
    EXPECT_TRUE (editor->isDragAndDropActive());
    EXPECT_EQ (static_cast<AudioDragAndDropContainer&> (*editor).getDescription(), "vraktdndsource");
    EXPECT_FALSE (drag->startDrag (&view)) << "a drag is running";

    // Releasing the button ends the gesture, and the pumped messages let the drag finish before
    // the contents are read.
    mouse->event (at + juce::Point<int> (0, 30), {});
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (drag->getDraggedFiles(), juce::StringArray ("/tmp/one.wav")) << "the contents stay after the drag";
}

TEST_F (DragSourceTest, ReadersAnswerTheMostRecentlyDragged)
{
    ItemSource first, second;
    vrakt::test::TestSource a ("a"), b ("b");
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    EXPECT_EQ (drag->getDraggedTaggedItemSource(), nullptr);
    EXPECT_EQ (drag->getTextOfType ("preset"), juce::String());

    // The kinds are interleaved, so each reader has to pick out its own kind and cannot simply
    // take the last entry.
    drag->addDraggedObject (&first);
    drag->addDraggedItem (&a);
    drag->addDraggedTaggedItem (SimpleTaggedItem ("<first/>", "preset", "1"));
    drag->addDraggedItem (&b);
    drag->addDraggedObject (&second);
    drag->addDraggedTaggedItem (SimpleTaggedItem ("<second/>", "preset", "2"));
    drag->addDraggedTaggedItem (SimpleTaggedItem ("/tmp/x.wav", "file", "x"));

    EXPECT_EQ (drag->getDraggedTaggedItemSource(), &second) << "items are tagged-item sources too";
    EXPECT_EQ (drag->getTextOfType ("preset"), "<second/>") << "as createXmlOfType reads it";
    EXPECT_EQ (drag->getTextOfType ("file"), "/tmp/x.wav");
    EXPECT_EQ (drag->getTextOfType ("band"), juce::String());
    // Unlike the two readers above, which answer with the newest match, this one lists every item
    // from the oldest on.
    EXPECT_EQ (drag->getDraggedAudioItems(), (juce::Array<AudioItem*> { &a, &b })) << "in the order added";
    // Objects, items and tagged items all count: 2 + 2 + 3 = 7.
    EXPECT_EQ (drag->getNumDraggedObjects(), 7);
}
