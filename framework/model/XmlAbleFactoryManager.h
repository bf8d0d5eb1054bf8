#pragma once

#include "framework/model/XmlAbleFactory.h"

/** A registry of factories in named categories: it builds the creation menu, makes what the user
    picks there, and remakes products from elements. It owns its factories. */
class XmlAbleFactoryManager : public juce::DeletedAtShutdown
{
public:
    XmlAbleFactoryManager() = default;
    ~XmlAbleFactoryManager() override;

    /** Appends the factory to its category (a new category goes after the others) and to the flat
        array, whose index is the factory's menu number; answers the factory. */
    XmlAbleFactory* addFactory (std::unique_ptr<XmlAbleFactory> factory, const juce::String& category = {});

    /** One item per available factory, with the id idBase + 1 + its index in the flat array; with
        several categories one submenu per category that offers something, the last category first. */
    void addToMenu (juce::PopupMenu& menu, int idBase, int filter) const;

    /** Shows the creation menu; the product of the chosen factory, or null. */
    std::unique_ptr<XmlAbleFactoryProduct> showCreateMenu (int filter);

    /** Asks the factories from the last registered to the first; null when none accepts. */
    std::unique_ptr<XmlAbleFactoryProduct> createFromXml (const juce::XmlElement& element);

    const juce::Array<XmlAbleFactory*>& getFactories() const { return factories; }

private:
    struct Category
    {
        juce::String name;
        juce::OwnedArray<XmlAbleFactory> factories;
    };

    void addItem (juce::PopupMenu& menu, int idBase, int index) const;

    // Declared first so that it goes last: the categories delete the factories, the last first.
    juce::OwnedArray<Category> categories;
    juce::Array<XmlAbleFactory*> factories;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlAbleFactoryManager)
};

/** A registry for one product class, which answers products of that class. */
template <class ProductType>
class XmlAbleFactoryManagerT : public XmlAbleFactoryManager
{
public:
    /** Null also when the chosen factory makes something of another class. */
    std::unique_ptr<ProductType> showTypedCreateMenu (int filter) { return asProduct (showCreateMenu (filter)); }
    std::unique_ptr<ProductType> createTypedFromXml (const juce::XmlElement& element) { return asProduct (createFromXml (element)); }

private:
    static std::unique_ptr<ProductType> asProduct (std::unique_ptr<XmlAbleFactoryProduct> product)
    {
        if (auto* typed = dynamic_cast<ProductType*> (product.get()))
        {
            product.release();
            return std::unique_ptr<ProductType> (typed);
        }

        return nullptr;
    }
};
