#pragma once

#include "framework/model/ModulationNode.h"
#include "framework/model/XmlAble.h"

#include <atomic>

/** A value that modulation sources may drive sample by sample: the part of every parameter that
    the audio code reads. */
class ModulationTarget : public ModulationNode, public virtual XmlAble, public ModulationInfo
{
    VRAKT_XMLABLE (ModulationTarget)

    ModulationTarget();
    ~ModulationTarget() override;

    void writeAttributes (juce::XmlElement& element, int flags) const override { writeModulations (element, flags); }
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override { readModulations (element, flags, history); }

    /** Adds a "modulations" child holding one element per link, last first (empty without links). */
    virtual void writeModulations (juce::XmlElement& element, int flags) const;

    /** Drops the links and keeps a copy of the element's "modulations" child until a context can
        resolve it; without such a child the previous copy stays. */
    virtual void readModulations (const juce::XmlElement& element, int flags, VraktHistory* history);

    const juce::XmlElement* getStoredModulations() const { return storedModulations.get(); }

    virtual bool canConnect (ModulationSource* source);
    virtual bool canConnectSources (const juce::Array<ModulationSource*>& sources, bool requireAll);
    ModulationLink* findConnection (ModulationSource* source, int index);
    ModulationLink* connectSource (ModulationSource* source, int index, VraktHistory* history);
    juce::Array<ModulationLink*> connectSources (const juce::Array<ModulationSource*>& sources, int index, VraktHistory* history);
    void resolveModulations (int flags, VraktHistory* history);

    void addModulationMenu (juce::PopupMenu& menu, int index);
    void handleModulationMenuResult (int result, juce::Component* component, int index);

    /** The value as the audio thread reads it; safe to read from any thread. */
    float getProcessingValue() const noexcept { return processingValue.load (std::memory_order_relaxed); }

    void setDisplayRange (float bottom, float top);
    float getDisplayBottom() const { return displayBottom; }
    float getDisplayTop() const { return displayTop; }

    void setModulationAdds (bool shouldAdd) { modulationAdds = shouldAdd; }
    bool doesModulationAdd() const { return modulationAdds; }
    void setBaseAdds (bool shouldAdd) { baseAdds = shouldAdd; }
    bool doesBaseAdd() const { return baseAdds; }

protected:
    void storeProcessingValue (float v) noexcept { processingValue.store (v, std::memory_order_relaxed); }

private:
    std::atomic<float> processingValue { 0.0f };
    float displayBottom = -1.0f;
    float displayTop = 1.0f;
    bool modulationAdds = true;
    bool baseAdds = true;
    std::unique_ptr<juce::XmlElement> storedModulations;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulationTarget)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationTarget)
};
