#pragma once

#include "framework/model/DBParameter.h"
#include "framework/model/XmlAble.h"
#include "modules/analyser/FreqPane.h"

/** The display and analysis settings one analyser view and all of its curves share: peak release,
    level axis, slope, smoothing, transform size and redraw rate, plus the analysed sample rate and the
    requests to drop held curves. Message thread only. */
class AnalyserSettings : public XmlAble, public FreqPane, public ParameterListener
{
    VRAKT_XMLABLE (AnalyserSettings)

    AnalyserSettings();
    ~AnalyserSettings() override;

    void setSampleRate (double rate) { sampleRate = rate; }

    /** -1 until a rate is set. */
    double getSampleRate() const { return sampleRate; }

    /** "release" ^ 0.1: the weight of the held value per redraw. */
    double getReleaseFactor() const;

    int getOrder() const;

    /** 2 ^ order. */
    int getFftSize() const;

    /** Asks every curve to drop its held values once. */
    void requestCurveReset();

    /** The number of requests so far; a curve remembers the one it last honoured. */
    int getCurveResetCount() const noexcept { return curveResetCount; }

    /** True once per request: when a request came after lastSeenCount, which is brought up to date. */
    bool isCurveResetRequested (int& lastSeenCount) const;

    /** Lowers peaks towards their neighbours, forwards then backwards, as strongly as "smooth" says. */
    void smoothCurve (float* values, int count) const;

    /** Half the sample rate. */
    double getTopFrequency() const override { return sampleRate * 0.5; }
    double getGainRange() const override { return range.getValue(); }
    double getFrequencySpan() const override { return 2205.0; }
    virtual double getOffset() const { return center.getValue(); }
    virtual double getRange() const { return range.getValue(); }

    /** "smooth" ^ 0.1. */
    virtual double getSmoothing() const;
    virtual double getSlope() const { return slope.getValue(); }
    virtual void notifyChanged() { sendChangeMessage(); }

    /** "range" and "order" change what every curve is laid over. */
    void parameterChanged (Parameter* source, juce::UndoManager* undoManager) override;

    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** The parameters in their persisted order. */
    juce::Array<Parameter*> getParameters();

    SimpleParameter release { "release", 0.0, 1.0, 0.5 };
    DBParameter center { "center", -150.0, 150.0, 45.0 };
    DBParameter range { "range", 0.1, 140.0, 60.0 };
    DBParameter slope { "slope", -20.0, 20.0, 4.5 };
    SimpleParameter smooth { "smooth", 0.0, 1.0, 0.0 };
    SimpleParameter order { "order", 1.0, 16.0, 14.0 };
    SimpleParameter refreshRate { "refreshRate", 1.0, 100.0, 20.0 };

private:
    double sampleRate = -1.0;
    int curveResetCount = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AnalyserSettings)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserSettings)
};
