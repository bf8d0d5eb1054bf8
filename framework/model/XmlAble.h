#pragma once

#include "framework/model/IdObject.h"

#include <atomic>
#include <memory>

class VraktHistory;

/** A persistent object: it writes itself as one child element of its owner's element and finds that
    element again by a tag made from its XML name and its class's static type name.

    Every persistent class puts VRAKT_XMLABLE (ClassName) first in its body. From the class's name,
    written as it is spelled, the macro gives it its static type name and the six operations that
    must use it: getTypeName, getTagName, createXmlElement, findXmlChild, writeXmlElement and
    readXmlElement. What follows the macro is public. The class itself declares and defines only
    writeAttributes and readAttributes, each of which first calls its persistent base's version:

        class Marker : public virtual XmlAble
        {
            VRAKT_XMLABLE (Marker)   // type "marker", tag = lower case of (XML name + "Marker")
            void writeAttributes (juce::XmlElement& e, int flags) const override;
            void readAttributes (const juce::XmlElement& e, int flags, VraktHistory* h) override;
        };

    The element's attributes come in the order "type", "id", then the class's own. A read sets the
    load state to its flags while it runs and back to idleLoadState afterwards, also when a reader
    throws; a parent without the object's element changes nothing, not even the id.
*/
class XmlAble : public virtual IdObject
{
public:
    /** The load state while no read is in progress. */
    static constexpr int idleLoadState = 7;

    explicit XmlAble (const juce::String& xmlName = {});
    ~XmlAble() override;

    virtual void writeXmlElement (juce::XmlElement& parent, int flags) const = 0;
    virtual void readXmlElement (const juce::XmlElement& parent, int flags, VraktHistory* history) = 0;
    virtual std::unique_ptr<juce::XmlElement> createXmlElement() const = 0;
    virtual juce::String getTagName() const = 0;
    virtual const juce::XmlElement* findXmlChild (const juce::XmlElement& parent) const = 0;
    virtual juce::String getXmlName() const { return ownXmlName; }
    virtual juce::String getTypeName() const = 0;

    /** Reads the class's own attributes and children; absent ones keep their current values.
        The base does nothing, so the first persistent class can call it like any other. */
    virtual void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) = 0;
    virtual void writeAttributes (juce::XmlElement& element, int flags) const = 0;

    /** The flags of the read in progress, or idleLoadState. */
    virtual int getLoadState() const { return loadState.load(); }

    void setXmlName (const juce::String& newName) { ownXmlName = newName; }

    void copyFrom (const XmlAble& source) { copyAttributesFrom (source, nullptr, 0); }

    /** Copies what the two classes' attribute operations carry; neither "type" nor "id" is involved. */
    void copyAttributesFrom (const XmlAble& source, VraktHistory* history, int flags);

protected:
    static std::unique_ptr<juce::XmlElement> createTypedElement (const juce::String& tagName, const juce::String& typeName);

    /** The body of every class's writeXmlElement; writeOwn is the class's own writeAttributes. */
    template <typename WriteOwn>
    void writeOwnElement (juce::XmlElement& parent, std::unique_ptr<juce::XmlElement> element, int flags, WriteOwn&& writeOwn) const
    {
        element->setAttribute ("id", getId().toString());
        writeOwn (*element, flags);
        parent.addChildElement (element.release());
    }

    /** The body of every class's readXmlElement; readOwn is the class's own readAttributes. */
    template <typename ReadOwn>
    void readOwnElement (const juce::XmlElement& parent, const juce::String& tagName, int flags, VraktHistory* history, ReadOwn&& readOwn)
    {
        const LoadStateScope scope (*this, flags);

        if (auto* element = parent.getChildByName (tagName))
        {
            // An id that is not 32 hex digits is taken as far as it parses; only the id changes.
            setId (juce::Uuid (element->getStringAttribute ("id", getId().toString())));
            readOwn (*element, flags, history);
        }
    }

private:
    struct LoadStateScope
    {
        LoadStateScope (XmlAble& o, int flags)
            : owner (o)
        {
            owner.loadState = flags;
        }
        ~LoadStateScope() { owner.loadState = idleLoadState; }
        XmlAble& owner;
    };

    std::atomic<int> loadState { idleLoadState };
    juce::String ownXmlName;

    JUCE_DECLARE_WEAK_REFERENCEABLE (XmlAble)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlAble)
};

/** Gives a persistent class its static type name and its six per-class operations (see XmlAble). */
#define VRAKT_XMLABLE(ClassName)                                                                    \
public:                                                                                             \
    static const juce::String& getStaticTypeName()                                                  \
    {                                                                                               \
        static const juce::String name (#ClassName);                                                \
        return name;                                                                                \
    }                                                                                               \
    juce::String getTypeName() const override                                                       \
    {                                                                                               \
        return getStaticTypeName().toLowerCase();                                                   \
    }                                                                                               \
    juce::String getTagName() const override                                                        \
    {                                                                                               \
        return (getXmlName() + getStaticTypeName()).toLowerCase();                                  \
    }                                                                                               \
    std::unique_ptr<juce::XmlElement> createXmlElement() const override                             \
    {                                                                                               \
        return XmlAble::createTypedElement (ClassName::getTagName(), ClassName::getTypeName());     \
    }                                                                                               \
    const juce::XmlElement* findXmlChild (const juce::XmlElement& parent) const override            \
    {                                                                                               \
        return parent.getChildByName (ClassName::getTagName());                                     \
    }                                                                                               \
    void writeXmlElement (juce::XmlElement& parent, int flags) const override                       \
    {                                                                                               \
        XmlAble::writeOwnElement (parent,                                                           \
                                  ClassName::createXmlElement(),                                    \
                                  flags,                                                            \
                                  [this] (juce::XmlElement& e, int f)                               \
                                  { ClassName::writeAttributes (e, f); });                          \
    }                                                                                               \
    void readXmlElement (const juce::XmlElement& parent, int flags, VraktHistory* history) override \
    {                                                                                               \
        XmlAble::readOwnElement (parent,                                                            \
                                 ClassName::getTagName(),                                           \
                                 flags,                                                             \
                                 history,                                                           \
                                 [this] (const juce::XmlElement& e, int f, VraktHistory* h)         \
                                 { ClassName::readAttributes (e, f, h); });                         \
    }
