/*
 * Keeps factories grouped by category and in one flat array, whose indexes become menu ids. The
 * menu path turns the picked id back into a flat index; the element path asks the factories which
 * one accepts the element. Both end in the factory's createProduct, and reading the element into
 * the product is left to the caller.
 */
#include "framework/model/XmlAbleFactoryManager.h"

#include "framework/model/DialogService.h"
#include "framework/model/IconProvider.h"

XmlAbleFactoryManager::~XmlAbleFactoryManager() = default;

XmlAbleFactory* XmlAbleFactoryManager::addFactory (std::unique_ptr<XmlAbleFactory> factory, const juce::String& categoryName)
{
    if (factory == nullptr)
        return nullptr;

    Category* category = nullptr;

    for (auto* c : categories)
        if (c->name == categoryName)
            category = c;

    if (category == nullptr)
    {
        category = categories.add (std::make_unique<Category>());
        category->name = categoryName;
    }

    // The category owns the factory and the flat array only borrows it, so an entry must not leave
    // one without the other.
    auto* added = category->factories.add (std::move (factory));
    factories.add (added);
    return added;
}

void XmlAbleFactoryManager::addItem (juce::PopupMenu& menu, int idBase, int index) const
{
    auto* factory = factories.getUnchecked (index);
    menu.addItem (idBase + 1 + index, factory->getName(), true, false, IconProvider::createIconFor (factory->getIconName(), false));
}

void XmlAbleFactoryManager::addToMenu (juce::PopupMenu& menu, int idBase, int filter) const
{
    if (categories.size() == 1)
    {
        for (int i = 0; i < factories.size(); ++i)
            if (factories.getUnchecked (i)->isAvailableFor (filter))
                addItem (menu, idBase, i);

        return;
    }

    for (int c = categories.size(); --c >= 0;)
    {
        auto* category = categories.getUnchecked (c);
        juce::PopupMenu submenu;

        // The id comes from the flat index, not the place in the category, so a pick decodes alike
        // in both layouts.
        for (auto* factory : category->factories)
            if (factory->isAvailableFor (filter))
                addItem (submenu, idBase, factories.indexOf (factory));

        if (submenu.getNumItems() > 0)
            menu.addSubMenu (category->name, submenu, true);
    }
}

std::unique_ptr<XmlAbleFactoryProduct> XmlAbleFactoryManager::showCreateMenu (int filter)
{
    juce::PopupMenu menu;
    addToMenu (menu, 1, filter);

    // With idBase 1 the factory at index 3 has id 5, and 5 - 2 gives 3 again. A result of 0
    // becomes -2 and fails the range check.
    const int index = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options()) - 2;

    if (! juce::isPositiveAndBelow (index, factories.size()))
        return nullptr;

    return factories.getUnchecked (index)->createProduct (nullptr);
}

std::unique_ptr<XmlAbleFactoryProduct> XmlAbleFactoryManager::createFromXml (const juce::XmlElement& element)
{
    for (int i = factories.size(); --i >= 0;)
        if (factories.getUnchecked (i)->canCreateFrom (element))
            return factories.getUnchecked (i)->createProduct (&element);

    return nullptr;
}
