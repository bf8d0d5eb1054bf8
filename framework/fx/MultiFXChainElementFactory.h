#pragma once

#include "framework/fx/MultiFXChainElement.h"
#include "framework/model/XmlAbleFactory.h"

/** The maker of one kind of chain element. Every element's XML has the type "multifxchainelement",
    so kinds are told apart by the "typename" their elements carry: the factory's name. */
class MultiFXChainElementFactory : public XmlAbleFactoryT<MultiFXChainElement>, public PropertySource
{
public:
    explicit MultiFXChainElementFactory (const juce::String& name);
    ~MultiFXChainElementFactory() override;

    juce::String getName() const override { return name; }

    /** Exactly when the element's "typename" (empty when absent) is the factory's name. */
    bool canCreateFrom (const juce::XmlElement& element) const override;

    /** The name in lower case when the icon set holds such an icon, else "fx". */
    juce::String getIconName() const override;

    juce::String getPropertySectionName() const override { return name; }

private:
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFXChainElementFactory)
};
