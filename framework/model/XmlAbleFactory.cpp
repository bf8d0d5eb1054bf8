#include "framework/model/XmlAbleFactory.h"

XmlAbleFactoryProduct::~XmlAbleFactoryProduct() = default;

juce::String XmlAbleFactoryProduct::getIconName() const
{
    if (auto* f = getFactory())
        return f->getIconName();

    return "star";
}

void XmlAbleFactoryProduct::setFactory (XmlAbleFactory* newFactory) { factory = newFactory; }

XmlAbleFactory* XmlAbleFactoryProduct::getFactory() const { return factory.get(); }

XmlAbleFactory::~XmlAbleFactory()
{
    // Products must find their factory gone before its parts are destroyed.
    masterReference.clear();
}

std::unique_ptr<XmlAbleFactoryProduct> XmlAbleFactory::createProduct (const juce::XmlElement* state)
{
    auto product = createNewProduct (state);

    if (product == nullptr)
        return nullptr;

    product->setFactory (this);

    // A product about to be read keeps its name empty until the element gives it one.
    if (state == nullptr && product->getName().isEmpty())
        product->setName (getName());

    return product;
}
