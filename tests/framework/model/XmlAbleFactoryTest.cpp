/*
 * Tests factories that make named products, and the manager that lists them in a menu or picks one
 * for an XML element. A factory's place in registration order fixes its menu id, so an answer from
 * the scripted dialog service leads back to the right factory. The product remembers its factory
 * but does not keep it alive. Test doubles record who made a product, which state it was given,
 * which icons were asked for and in what order factories were deleted.
 */
#include "framework/model/EditorServices.h"
#include "framework/model/IconProvider.h"
#include "framework/model/XmlAbleFactoryManager.h"

#include "support/ScriptedDialogService.h"

#include <gtest/gtest.h>

namespace
{
struct Widget final : public XmlAbleFactoryProduct, public SimpleNamableObject
{
    VRAKT_XMLABLE (Widget)

    void writeAttributes (juce::XmlElement& e, int flags) const override { XmlAble::writeAttributes (e, flags); }
    void readAttributes (const juce::XmlElement& e, int flags, VraktHistory* h) override { XmlAble::readAttributes (e, flags, h); }

    // Kept just to compare addresses: null after a fresh creation, the element itself after a
    // creation from XML.
    const juce::XmlElement* stateSeen = nullptr;
    juce::String madeBy;
};

struct WidgetFactory final : public XmlAbleFactoryT<Widget>
{
    // The log is borrowed and written in the destructor, so it must outlive the factory.
    WidgetFactory (const juce::String& nameToUse, bool isAvailable = true, juce::StringArray* deletions = nullptr)
        : factoryName (nameToUse)
        , available (isAvailable)
        , deletionLog (deletions)
    {
    }

    ~WidgetFactory() override
    {
        if (deletionLog != nullptr)
            deletionLog->add (factoryName);
    }

    juce::String getName() const override { return factoryName; }
    bool isAvailableFor (int) const override { return available; }
    juce::String getIconName() const override { return "icon-" + factoryName; }

    std::unique_ptr<XmlAbleFactoryProduct> createNewProduct (const juce::XmlElement* state) override
    {
        if (makesNothing)
            return nullptr;

        auto widget = std::make_unique<Widget>();
        widget->stateSeen = state;
        widget->madeBy = factoryName;
        // presetName is empty unless a test sets it, which leaves the naming to the caller of this
        // method.
        widget->setName (presetName, false);
        return widget;
    }

    juce::String factoryName, presetName;
    bool available;
    bool makesNothing = false;
    juce::StringArray* deletionLog;
};

/** Draws nothing, but remembers which icons were asked for. */
struct RecordingIcons final : public IconProvider
{
    // scope is declared below but already built when this body runs, since member initialisers
    // come first.
    RecordingIcons() { scope.provide<IconProvider> (*this); }

    std::unique_ptr<juce::Drawable> createIcon (const juce::String& id, bool) override
    {
        asked.add (id);
        return std::make_unique<juce::DrawablePath>();
    }

    juce::StringArray asked;
    // Declared last and so destroyed first: the override ends while asked still exists.
    EditorServices::ScopedOverride scope { EditorServices::ScopedOverride::Start::keepingTheOthers };
};

/** "id:text" per item, "name[...]" per submenu, space-separated; "!" marks an item without icon. */
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    // The iterator stays on one level; submenus are entered by the recursive call below, which
    // puts their items in brackets.
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
    {
        const auto& item = i.getItem();

        if (item.subMenu != nullptr)
            parts.add (item.text + "[" + describe (*item.subMenu) + "]");
        else
            parts.add (juce::String (item.itemID) + ":" + item.text + (item.image == nullptr ? "!" : ""));
    }

    return parts.joinIntoString (" ");
}

struct Registration
{
    const char* category;
    const char* name;
    bool available;
};

struct MenuCase
{
    const char* name;
    std::vector<Registration> registrations;
    int idBase;
    const char* expected;
};

std::ostream& operator<< (std::ostream& os, const MenuCase& c) { return os << c.name; }

void registerAll (XmlAbleFactoryManager& manager, const std::vector<Registration>& registrations, juce::StringArray* deletions = nullptr)
{
    for (const auto& r : registrations)
        manager.addFactory (std::make_unique<WidgetFactory> (r.name, r.available, deletions), r.category);
}

// An id is idBase + 1 + the factory's position over all categories. With base 10, a gets 11, the
// unavailable b still uses up 12, and c gets 13. In the third row a1, b1 and a2 take 2, 3 and 4 by
// registration, while the submenus run from the last category to the first. Ids thus don't shift
// when availability changes.
const MenuCase menuCases[] = {
    { "OneCategoryInFlatOrder", { { "", "a", true }, { "", "b", true }, { "", "c", true } }, 1, "2:a 3:b 4:c" },
    { "UnavailableFactoryLeavesAGap", { { "", "a", true }, { "", "b", false }, { "", "c", true } }, 10, "11:a 13:c" },
    { "CategoriesAppearLastToFirst", { { "A", "a1", true }, { "B", "b1", true }, { "A", "a2", true } }, 1, "B[3:b1] A[2:a1 4:a2]" },
    { "CategoryWithNothingAvailableHasNoSubmenu", { { "A", "a1", false }, { "B", "b1", true } }, 1, "B[3:b1]" },
    { "NoFactoryNoItem", {}, 1, "" },
};

class FactoryMenuTest : public ::testing::TestWithParam<MenuCase>
{
};

TEST_P (FactoryMenuTest, LaysOutTheFactories)
{
    RecordingIcons icons;
    XmlAbleFactoryManager manager;
    registerAll (manager, GetParam().registrations);

    juce::PopupMenu menu;
    manager.addToMenu (menu, GetParam().idBase, 0);

    EXPECT_EQ (describe (menu), GetParam().expected);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P (XmlAbleFactory, FactoryMenuTest, ::testing::ValuesIn (menuCases), [] (const auto& p)
                          { return std::string (p.param.name); });

class XmlAbleFactoryTest : public ::testing::Test
{
protected:
    XmlAbleFactoryTest()
    {
        first = manager.addFactory (std::make_unique<WidgetFactory> ("first"), "");
        second = manager.addFactory (std::make_unique<WidgetFactory> ("second"), "");
    }

    WidgetFactory& factory (XmlAbleFactory* f) { return *static_cast<WidgetFactory*> (f); }

    vrakt::test::ScriptedDialogService dialogs;
    XmlAbleFactoryManagerT<Widget> manager;
    XmlAbleFactory* first;
    XmlAbleFactory* second;
};
} // namespace

TEST_F (XmlAbleFactoryTest, TheChosenFactoryMakesAFreshNamedProduct)
{
    RecordingIcons icons;
    // The menu starts at base 1, so first has id 2 and second has id 3.
    dialogs.menuAnswers = { 3 };

    auto product = manager.showTypedCreateMenu (0);

    ASSERT_NE (product, nullptr);
    EXPECT_EQ (product->madeBy, "second");
    EXPECT_EQ (product->getName(), "second");
    EXPECT_EQ (product->stateSeen, nullptr);
    EXPECT_EQ (product->getFactory(), second);
    EXPECT_EQ (product->getIconName(), "icon-second");
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, (juce::StringArray { "first", "second" }));
    EXPECT_EQ (icons.asked, (juce::StringArray { "icon-first", "icon-second" }));
}

TEST_F (XmlAbleFactoryTest, AFreshProductKeepsANameItAlreadyHas)
{
    factory (first).presetName = "preset";
    dialogs.menuAnswers = { 2 };

    auto product = manager.showCreateMenu (0);

    ASSERT_NE (product, nullptr);
    EXPECT_EQ (product->getName(), "preset");
}

TEST_F (XmlAbleFactoryTest, NothingChosenOrNothingMadeGivesNull)
{
    factory (second).makesNothing = true;
    // The ids on offer are 2 and 3, so the first four answers match no item, while 3 does reach
    // second and gets null from it.
    dialogs.menuAnswers = { 0, 1, 4, -5, 3 }; // dismissed, below and past the flat array, a factory without product

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (manager.showCreateMenu (0), nullptr) << "answer " << i;
}

TEST_F (XmlAbleFactoryTest, OfTwoAcceptingFactoriesTheLaterRegisteredWins)
{
    juce::XmlElement element ("widget");
    element.setAttribute ("type", "widget");

    auto product = manager.createTypedFromXml (element);

    ASSERT_NE (product, nullptr);
    EXPECT_EQ (product->madeBy, "second");
    EXPECT_EQ (product->stateSeen, &element);
    EXPECT_EQ (product->getName(), "") << "a product about to be read takes no name";
    EXPECT_EQ (product->getFactory(), second);
}

TEST_F (XmlAbleFactoryTest, FactoriesAcceptOnlyTheExactLowerCaseTag)
{
    // Neither a capital, a longer word, nor a prefix such as an XML name would add is accepted.
    for (auto* tag : { "Widget", "widgets", "gainwidget", "parameter" })
        EXPECT_EQ (manager.createFromXml (juce::XmlElement (tag)), nullptr) << tag;

    // This element has no type attribute, so the tag alone decides.
    EXPECT_TRUE (first->canCreateFrom (juce::XmlElement ("widget")));
}

TEST (XmlAbleFactoryProductTest, ForgetsADeletedFactory)
{
    auto factory = std::make_unique<WidgetFactory> ("maker");
    auto product = factory->createProduct (nullptr);
    ASSERT_EQ (product->getFactory(), factory.get());

    // The product lives on without its maker: getFactory() must read null and not a stale pointer,
    // and the icon falls back to a default.
    factory.reset();

    EXPECT_EQ (product->getFactory(), nullptr);
    EXPECT_EQ (product->getIconName(), "star");
}

TEST (XmlAbleFactoryManagerTest, DeletesTheLastCategoryAndFactoryFirst)
{
    // Outside the block, because the factories write to it while the manager is destroyed.
    juce::StringArray deletions;

    {
        XmlAbleFactoryManager manager;
        registerAll (manager, { { "A", "a1", true }, { "B", "b1", true }, { "A", "a2", true } }, &deletions);
    }

    EXPECT_EQ (deletions, (juce::StringArray { "b1", "a2", "a1" }));
}

TEST (XmlAbleFactoryManagerTest, MenuItemsHaveNoIconWithoutAnIconSet)
{
    // No RecordingIcons exists here, so the item is still added but carries no image.
    XmlAbleFactoryManager manager;
    manager.addFactory (std::make_unique<WidgetFactory> ("a"));
    juce::PopupMenu menu;

    manager.addToMenu (menu, 1, 0);

    EXPECT_EQ (describe (menu), "2:a!");
}
