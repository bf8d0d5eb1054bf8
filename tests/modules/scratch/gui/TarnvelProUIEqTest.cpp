#include "modules/scratch/gui/TarnvelProUI.h"

#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/audiodata/SalvikFileList.h"
#include "framework/frame/VraktStudioFrame.h"
#include "framework/gui/frame/PresetListGUI.h"
#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/layout/ContentSizedComponent.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "modules/analyser/AnalyserReferences.h"
#include "modules/analyser/StereoAnalyzerClientChannel.h"
#include "modules/analyser/gui/StereoAnalyzerReferenceUI.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQBandListGUI.h"
#include "modules/eq/gui/EQOwnerRow.h"
#include "modules/eq/gui/EQScenesGUI.h"
#include "modules/eq/gui/FennoxIOUI.h"
#include "modules/eq/gui/GraphButton.h"
#include "modules/eq/gui/ReferenceGUI.h"
#include "modules/eq/gui/ReferencesPane.h"
#include "modules/scratch/ScratcherModuleExtended.h"
#include "modules/scratch/Tarnvel.h"
#include "support/MessageLoopFixture.h"
#include "support/PaintedText.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <cmath>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

using namespace vrakt::test;

namespace
{
/** Answers menus through a function, which sees the menu while it is up: its custom items' views
    live only that long. */
class LiveMenus final : public DialogService
{
public:
    LiveMenus()
        : previous (DialogService::setCurrent (this))
    {
    }
    ~LiveMenus() override { DialogService::setCurrent (previous); }

    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options&) override
    {
        ++shown;
        return answer != nullptr ? answer (menu) : 0;
    }

    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    bool askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override {}

    static int idOf (juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
            if (i.getItem().text == text)
                return i.getItem().itemID;

        return 0;
    }

    /** The view a custom item shows, by the item's id. */
    static juce::Component* customView (juce::PopupMenu& menu, int id)
    {
        for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
            if (i.getItem().itemID == id && i.getItem().customComponent != nullptr)
                return i.getItem().customComponent->getChildComponent (0);

        return nullptr;
    }

    std::function<int (juce::PopupMenu&)> answer;
    int shown = 0;

private:
    DialogService* previous;
};

/** The pixels of the image that differ from another image of the same size by more than a little. */
int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int changed = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > 24)
                ++changed;
        }

    return changed;
}

/** How many pixels of the area are near the colour. */
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    int found = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen()) + std::abs (p.getBlue() - colour.getBlue()) < tolerance)
                ++found;
        }

    return found;
}

/** Two instances made by the plug-in's factory, as a host makes them, the first with its editor
    open in a window of its own at 1080 x 657. */
class TarnvelProUIEqTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        ignoreXErrors();
        ASSERT_TRUE (juce::File (VRAKT_SHIPPED_COMMON_DATA).copyDirectoryTo (folders.getCommon()));
        first.reset (dynamic_cast<VraktStudioFrame*> (createPluginFilter()));
        second.reset (dynamic_cast<VraktStudioFrame*> (createPluginFilter()));
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        first->setEditorSize (1080, 657);
        editor.reset (dynamic_cast<VraktFrameGUI*> (first->createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setSize (1080, 657);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpPendingMessages();

        window = dynamic_cast<EQScenesGUI*> (&dynamic_cast<TarnvelProUI&> (*editor->getProductEditor()).getEqPanel());
        ASSERT_NE (window, nullptr);
        ownerRow = dynamic_cast<EQOwnerRow*> (window->getOwnerRow());
        ASSERT_NE (ownerRow, nullptr);
        row = dynamic_cast<ReferenceGUI*> (&ownerRow->getReferenceRow());
        ASSERT_NE (row, nullptr);
    }

    void TearDown() override
    {
        editor.reset();
        pumpPendingMessages();
        first.reset();
        second.reset();
        MessageLoopTest::TearDown();
        SalvikFileList::deleteInstance();
    }

    static EQScenes& eqOf (VraktStudioFrame& frame)
    {
        return dynamic_cast<ScratcherModuleExtended&> (*dynamic_cast<Tarnvel&> (*frame.getProduct()).getModule()).getEq();
    }

    juce::Point<int> at (juce::Component& c) const { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }
    juce::Rectangle<int> areaOf (juce::Component& c) const { return editor->getLocalArea (&c, c.getLocalBounds()); }

    void click (juce::Component& c) { Mouse (*editor).click (at (c)); }

    juce::Image shot (const juce::String& name) const
    {
        auto image = paintInto (*editor);
        saveCapture (image, name);
        return image;
    }

    template <typename Type>
    static Type* findIn (juce::Component& c)
    {
        if (auto* found = dynamic_cast<Type*> (&c))
            return found;

        for (auto* child : c.getChildren())
            if (auto* found = findIn<Type> (*child))
                return found;

        return nullptr;
    }

    /** A component is shown when it and its parents are visible and it has room on screen. */
    bool showing (juce::Component& c) const { return c.isShowing() && ! areaOf (c).getIntersection (editor->getLocalBounds()).isEmpty(); }

    TempMakerFolders folders;
    std::unique_ptr<VraktStudioFrame> first, second;
    std::unique_ptr<VraktFrameGUI> editor;
    EQScenesGUI* window = nullptr;
    EQOwnerRow* ownerRow = nullptr;
    ReferenceGUI* row = nullptr;
    DrommelLook& look = *DrommelLook::getInstance();
};
} // namespace

TEST_F (TarnvelProUIEqTest, TheOwnerRowsTogglesShowTheReferencesPaneAndTheBandListWhoseMixPresetIsSavedAndLoaded)
{
    auto& eq = eqOf (*first);
    ASSERT_NE (eq.getScene().addBand (nullptr, -1, 0.3, 0.5), nullptr);
    pumpPendingMessages();

    auto& pane = *dynamic_cast<ReferencesPane*> (window->getReferencesPane());
    auto& bandList = *window->getBandListHolder();
    ASSERT_FALSE (pane.isVisible());
    ASSERT_FALSE (bandList.isVisible());
    const auto before = shot ("eq-rows-hidden");

    click (ownerRow->getReferencesToggle());
    click (ownerRow->getBandListToggle());
    pumpPendingMessages();
    const auto after = shot ("eq-rows-shown");

    for (auto* part : { (juce::Component*) &pane, (juce::Component*) &bandList })
    {
        ASSERT_TRUE (showing (*part)) << part->getComponentID();
        EXPECT_GT (changedPixels (before, after, areaOf (*part)), areaOf (*part).getWidth()) << part->getComponentID() << " draws";
    }

    EXPECT_TRUE (ownerRow->getReferencesToggle().getButton()->getToggleState());
    EXPECT_TRUE (showing (*row)) << "the toggles stay in reach while the pane shows";

    // The band's own row in the band list, and the pane's mix-preset bar.
    auto* bandRow = findIn<EQBandListGUI> (bandList);
    ASSERT_NE (bandRow, nullptr);
    EXPECT_TRUE (showing (*bandRow));

    auto* bar = findIn<PresetListGUI> (pane);
    ASSERT_NE (bar, nullptr);
    ASSERT_TRUE (showing (bar->getSaveButton()));
    ASSERT_TRUE (showing (bar->getLoadButton()));

    // Saved through the bar's save button, then the bands cleared with "clear mix", then loaded back.
    const auto file = folders.getUser().getChildFile ("mix one.xml");
    {
        ScriptedDialogService dialogs;
        dialogs.fileAnswers.push_back ({ file });
        click (bar->getSaveButton());
    }
    ASSERT_TRUE (file.existsAsFile());

    click (*pane.findChildWithID ("ReferencesClearButton"));
    EXPECT_EQ (eq.getScene().size(), 0);

    {
        ScriptedDialogService dialogs;
        dialogs.fileAnswers.push_back ({ file });
        click (bar->getLoadButton());
    }
    pumpPendingMessages();
    ASSERT_EQ (eq.getScene().size(), 1) << "the mix preset brings the band back";
    shot ("eq-mix-preset-loaded");

    click (ownerRow->getReferencesToggle());
    pumpPendingMessages();
    EXPECT_FALSE (pane.isVisible());
}
