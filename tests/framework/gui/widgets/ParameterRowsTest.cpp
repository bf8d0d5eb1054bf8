/*
 * Tests the components that show parameters outside a plain slider: the popup opened from a
 * slider, the property row, the stacked editor of a parameter list and the help row. Most checks
 * place a component at a known size and compare the exact bounds of its parts. The popup tests go
 * through the shared CompPopup, so their fixture removes it after each test.
 */
#include "tests/framework/gui/ParameterTestSupport.h"

#include "framework/gui/layout/CompPopup.h"
#include "framework/gui/widgets/ParameterAnalyzer.h"
#include "framework/gui/widgets/ParameterPopup.h"
#include "framework/gui/widgets/ParameterPropertyComp.h"
#include "framework/gui/widgets/ParameterSlider.h"
#include "framework/gui/widgets/ParameterSourceGUI.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/EditorServices.h"
#include "framework/model/ParameterEditorServices.h"
#include "framework/model/ParameterGroup.h"
#include "framework/model/ParameterList.h"

namespace
{
/** A panel whose sliders open the parameter popup. */
struct PopupGroup final : public juce::Component, public ParameterGroup
{
    bool showsParameterPopups() const override { return true; }
};

class ParameterRowsTest : public vrakt::test::FrameEditorTest
{
};

class ParameterPopupTest : public vrakt::test::FrameEditorTest
{
protected:
    // The popup is shared and would outlive the test. Deleting it and then pumping lets messages
    // still under way finish while the base fixture is alive, before the next test starts.
    ~ParameterPopupTest() override
    {
        CompPopup::deleteInstance();
        vrakt::test::pumpPendingMessages();
    }

    // Looks without creating, so asking never brings a popup into being. The result is null when
    // none is open or when the shared popup holds another kind of content.
    ParameterPopup* openPopup() const
    {
        auto* shared = CompPopup::getInstanceWithoutCreating();
        return shared != nullptr ? dynamic_cast<ParameterPopup*> (shared->getContent()) : nullptr;
    }
};
} // namespace

TEST_F (ParameterPopupTest, OnlySlidersWithAnIconInsideAPopupGroupOpenIt)
{
    SimpleParameter pan ("pan", -1.0, 1.0, 0.0);
    pan.setIconName ("pan");
    ParameterSlider outside (0, &pan);
    place (outside, { 20, 20, 60, 24 });
    EXPECT_FALSE (outside.opensPopup()) << "the default group shows no popups";
    mouse->click (outside);
    EXPECT_EQ (openPopup(), nullptr);

    PopupGroup group;
    place (group, { 100, 20, 200, 100 });
    SimpleParameter plain ("plain", 0.0, 1.0, 0.0);
    // Of the three sliders in the group, the second lacks an icon and the third has its popup
    // switched off, so each refusal has a single cause. The slider outside fails because of its
    // group alone.
    ParameterSlider inside (0, &pan), withoutIcon (0, &plain), disabled (0, &pan);
    disabled.setPopupEnabled (false);
    group.addAndMakeVisible (inside);
    inside.setBounds (0, 0, 60, 24);
    group.addAndMakeVisible (withoutIcon);
    group.addAndMakeVisible (disabled);
    EXPECT_TRUE (inside.opensPopup());
    EXPECT_FALSE (withoutIcon.opensPopup());
    EXPECT_FALSE (disabled.opensPopup());

    // The popup opens on the press, so it is looked up before the button is released.
    mouse->press (inside);
    auto* popup = openPopup();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getSlider().getParameter(), &pan);
    EXPECT_EQ (popup->getNameLabel().getText(), "pan");
    mouse->release (inside);

    mouse->press (inside);
    EXPECT_EQ (openPopup(), popup) << "the same parameter reuses the open popup";
    mouse->release (inside);

    // The popup edits with the lock and history of the place it was opened from.
    EXPECT_EQ (&popup->getLock(), &editor->getLock());
    EXPECT_EQ (popup->getHistory(), &history());
    EXPECT_EQ (HistorySource::findHistory (&popup->getSlider()), &history());
}

TEST_F (ParameterPopupTest, ItsWidthFollowsTheNameWrappedAt250AndTheValue)
{
    SimpleParameter shortName ("q", 0.0, 1.0, 0.0);
    ParameterSlider target (0, &shortName);
    place (target, { 20, 20, 60, 24 });

    // The last argument tells whether the popup starts with its text editor open; the long name
    // below uses true.
    ParameterPopup::showFor (&shortName, &target, false);
    auto* popup = openPopup();
    ASSERT_NE (popup, nullptr);
    // One row for the name and one for the slider, each as high as an icon. The bounds below put
    // them at 0 and 24.
    EXPECT_EQ (popup->getHeight(), 2 * look.iconSize);
    // The text is measured with the default font at run time, because glyph widths differ between
    // systems; the tolerance of 2 takes up rounding.
    const auto valueWidth = juce::roundToInt (juce::Font().getStringWidthFloat ("0.00"));
    EXPECT_NEAR (popup->getWidth(), valueWidth + 10, 2) << "a short name: the value's width";
    EXPECT_EQ (popup->getSlider().getBounds(), juce::Rectangle<int> (0, 24, popup->getWidth(), 24));
    EXPECT_EQ (popup->getNameLabel().getBounds(), juce::Rectangle<int> (0, 0, popup->getWidth(), 24)) << "the disabled button takes no room";

    SimpleParameter longName ("a parameter with a very long name that will not fit on one line of the popup", 0.0, 1.0, 0.0);
    ParameterPopup::showFor (&longName, &target, true);
    auto* other = openPopup();
    ASSERT_NE (other, nullptr);
    // The upper limit of 260 is the wrap width of 250 plus the 10 pixels already seen around the
    // short value. The lower limit shows that the name, not the value, sets the width here.
    EXPECT_GT (other->getWidth(), 200);
    EXPECT_LE (other->getWidth(), 260) << "wrapped at 250";
    EXPECT_NE (other->getSlider().getCurrentTextEditor(), nullptr) << "editText opens the editor";
}

TEST_F (ParameterRowsTest, ParameterRowsKeepTheirSliderInTheRightThird)
{
    SimpleParameter level ("level", 0.0, 1.0, 0.0);
    level.setHelpKey ("LevelKey");
    ParameterPropertyComp row (&level);
    place (row, { 0, 0, 300, 20 });
    row.resized();

    EXPECT_EQ (row.getPreferredHeight(), 20);
    EXPECT_EQ (row.getName(), "level");
    // The help key goes to the row as its component ID, while the slider inside keeps an empty
    // one.
    EXPECT_EQ (row.getComponentID(), "LevelKey");
    EXPECT_EQ (row.getSlider().getComponentID(), juce::String());
    // A third of 300 is 100 pixels, so the slider starts at 200 and the name has the space before
    // it.
    EXPECT_EQ (row.getSlider().getBounds(), juce::Rectangle<int> (200, 0, 100, 20));
    EXPECT_EQ (row.getSlider().getDisplayedText(), "0.00") << "rows show their value";

    const auto image = vrakt::test::paintInto (row);
    vrakt::test::saveEnlarged (vrakt::test::onBase (image), "parameter-row");
}

TEST_F (ParameterRowsTest, TheEditorServicesMakeSlidersAndRows)
{
    SimpleParameter level ("level", 0.0, 1.0, 0.0);
    auto editorOfLevel = level.createEditor();
    EXPECT_NE (dynamic_cast<ParameterSlider*> (editorOfLevel.get()), nullptr);

    // The first check asks the parameter itself for an editor; this one asks the registered
    // service for a whole row.
    auto* services = EditorServices::find<ParameterEditorServices>();
    ASSERT_NE (services, nullptr);
    auto row = services->createPropertyComponent (level);
    EXPECT_NE (dynamic_cast<ParameterPropertyComp*> (row.get()), nullptr);
}

TEST_F (ParameterRowsTest, ASourceEditorStacksEqualRowsWithTheLastParameterOnTop)
{
    ParameterList list;
    // The pointers go to the list and are kept here for the comparison of the order; the test
    // itself deletes none of them.
    auto* a = new SimpleParameter ("a", 0.0, 1.0, 0.0);
    auto* b = new SimpleParameter ("b", 0.0, 1.0, 0.0);
    auto* c = new SimpleParameter ("c", 0.0, 1.0, 0.0);
    list.addParameter (a);
    list.addParameter (b);
    list.addParameter (c);

    ParameterSourceGUI view (&list);
    place (view, { 0, 0, 100, 90 });
    ASSERT_EQ (view.getNumSliders(), 3);

    const Parameter* expected[] = { c, b, a };

    for (int k = 0; k < 3; ++k)
    {
        auto* slider = dynamic_cast<ToolbarSlider*> (view.getSlider (k));
        ASSERT_NE (slider, nullptr);
        // Three sliders share 90 pixels, so slider k starts at 30 * k.
        EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (0, 30 * k, 100, 30));
        EXPECT_EQ (slider->getParameter(), expected[k]);
    }

    list.addParameter (new SimpleParameter ("d", 0.0, 1.0, 0.0));
    // Called by hand so that the test need not wait for a change message; the view must rebuild
    // its sliders from the list even when the source is null.
    view.changeListenerCallback (nullptr);
    EXPECT_EQ (view.getNumSliders(), 4);
    // 90 / 4 is 22.5, and the height is cut to 22.
    EXPECT_EQ (view.getSlider (0)->getHeight(), 22);
}

TEST_F (ParameterRowsTest, HelpRowsShowIconTitleDescriptionAndAValueSlider)
{
    SimpleParameter plain ("plain", 0.0, 1.0, 0.0);
    plain.setExtraText ("short");
    ParameterAnalyzer row (&plain);
    ASSERT_NE (row.getEditor(), nullptr);
    EXPECT_EQ (row.getIconButton().getIconId(), "star") << "a parameter without icon";
    EXPECT_FALSE (row.getEditor()->opensPopup());

    row.setBounds (0, 0, 400, 40);
    // The parts fill the 400 pixels from both ends: a square icon up to 40, the title up to 130
    // and the editor from 310. The description gets the 180 pixels left between them.
    EXPECT_EQ (row.getIconButton().getBounds(), juce::Rectangle<int> (0, 0, 40, 40));
    EXPECT_EQ (row.getTitleLabel().getBounds(), juce::Rectangle<int> (40, 0, 90, 40));
    EXPECT_EQ (row.getEditor()->getBounds(), juce::Rectangle<int> (310, 0, 90, 40));
    EXPECT_EQ (row.getDescriptionLabel().getBounds(), juce::Rectangle<int> (130, 0, 180, 40)) << "side by side";
    EXPECT_EQ (row.getDescriptionLabel().getText(), "short");
    vrakt::test::saveEnlarged (vrakt::test::onBase (vrakt::test::paintInto (row)), "parameter-help-row");

    struct Case
    {
        const char* what;
        const char* extra;
        const char* shown;
    };

    // A description that does not fit is replaced as a whole by "..." rather than cut, while an
    // empty one stays empty.
    const Case cases[] = {
        { "a description wider than its label", "a description far too long to fit into the little room left beside the title", "..." },
        { "an empty description", "", "" },
    };

    for (const auto& c : cases)
    {
        plain.setExtraText (c.extra);
        // A new row is made after the text has changed, so the test does not depend on an existing
        // row following the change.
        ParameterAnalyzer other (&plain);
        other.setBounds (0, 0, 400, 40);
        EXPECT_EQ (other.getDescriptionLabel().getText(), c.shown) << c.what;
    }

    SimpleParameter pan ("pan", -1.0, 1.0, 0.0);
    pan.setIconName ("pan");
    EXPECT_EQ (ParameterAnalyzer (&pan).getIconButton().getIconId(), "pan");

    // Without a parameter there is no editor, and setting the bounds must cope with that.
    ParameterAnalyzer empty (nullptr);
    empty.setBounds (0, 0, 400, 40);
    EXPECT_EQ (empty.getEditor(), nullptr);

    ParameterSlider slider (0, &plain);
    auto help = slider.createHelpComponent();
    auto* analyzer = dynamic_cast<ParameterAnalyzer*> (help.get());
    ASSERT_NE (analyzer, nullptr);
    EXPECT_EQ (analyzer->getEditor()->getParameter(), &plain);
}
