#pragma once

#include "framework/model/NamedObject.h"
#include "framework/model/XmlAble.h"

class XmlAbleFactory;

/** An object made by a factory; it remembers which one, without keeping it alive. */
class XmlAbleFactoryProduct : public virtual XmlAble, public virtual NamableObject
{
public:
    XmlAbleFactoryProduct() = default;
    ~XmlAbleFactoryProduct() override;

    /** The icon of the factory that made the product, or "star" once it is gone. */
    virtual juce::String getIconName() const;

    void setFactory (XmlAbleFactory* factory);

    /** Null when there is none or it was deleted. */
    XmlAbleFactory* getFactory() const;

private:
    juce::WeakReference<XmlAbleFactory> factory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlAbleFactoryProduct)
};

/** A named maker of one kind of product, which can tell whether an element describes that kind. */
class XmlAbleFactory : public virtual NamedObject
{
public:
    XmlAbleFactory() = default;
    ~XmlAbleFactory() override;

    virtual bool canCreateFrom (const juce::XmlElement& element) const = 0;

    /** Whether the factory is offered in a creation menu with that filter. */
    virtual bool isAvailableFor (int /*filter*/) const { return true; }

    /** state is null for a fresh product, or the element that the caller will read into it; the
        factory does not read it. */
    virtual std::unique_ptr<XmlAbleFactoryProduct> createNewProduct (const juce::XmlElement* state) = 0;

    /** Makes the product and tells it its factory; a fresh product without a name takes the factory's. */
    virtual std::unique_ptr<XmlAbleFactoryProduct> createProduct (const juce::XmlElement* state);

    virtual juce::String getIconName() const { return "star"; }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (XmlAbleFactory)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlAbleFactory)
};

/** A factory for one product class, recognising elements by the tag of a ProductType without an XML
    name, that is its type name in lower case (case-sensitive). */
template <class ProductType>
class XmlAbleFactoryT : public XmlAbleFactory
{
public:
    bool canCreateFrom (const juce::XmlElement& element) const override
    {
        return element.getTagName() == ProductType::getStaticTypeName().toLowerCase();
    }
};
