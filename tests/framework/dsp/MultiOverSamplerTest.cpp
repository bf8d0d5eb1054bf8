/*
 * Checks how an oversampler turns a host rate, a ratio, a filter type and a rate floor into one
 * factor, and whom it tells about the result. Tests change settings through set or setSampleRate
 * and read the getters, while a RateLog attached as listener keeps the rates it was told. Another
 * group lets one sampler follow a second one through setSyncSource, where the effect on listeners
 * shows only after updateFactor. The rest covers editor rows and XML, where settings must survive
 * a write and a read.
 */
#include "framework/dsp/MultiOverSamplerRenderer.h"

#include "framework/model/EditorServices.h"

#include "support/MessageLoopFixture.h"
#include "support/NamedPropertyRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Keeps the told rates in order. Before the first call last gives -1.0, which can't be confused
// with the 0.0 told when a host rate is refused.
struct RateLog final : public MultiOverSampler::Listener
{
    void oversampledRateChanged (double rate) override { rates.push_back (rate); }
    double last() const { return rates.empty() ? -1.0 : rates.back(); }
    std::vector<double> rates;
};

void set (SimpleParameter& parameter, double value) { parameter.setValue (value, nullptr, {}, true); }
} // namespace

// The log is not attached here. A test adds it at the point from which notifications matter, so
// settings made earlier leave no entries.
class MultiOverSamplerTest : public vrakt::test::MessageLoopTest
{
protected:
    MultiOverSampler sampler;
    RateLog log;
};

TEST_F (MultiOverSamplerTest, StartsAtFactorOneInLinearPhaseMode)
{
    EXPECT_EQ (sampler.getName(), "Oversampler");
    EXPECT_EQ (sampler.getFactor(), 1);
    EXPECT_EQ (sampler.getStages(), 0);
    EXPECT_EQ (sampler.getFilterType(), MultiOverSampler::linearphase);
    EXPECT_EQ (sampler.getRatioIndex(), 0);
    EXPECT_EQ (sampler.minRate.getValue(), 20000.0);
    EXPECT_TRUE (sampler.sync.isOn());
    EXPECT_EQ (sampler.getLatencySamples(), 0);
    EXPECT_EQ (sampler.ratio.getNumOptions(), 7);
    EXPECT_EQ (sampler.ratio.getOptions()[6]->getName(), "x64");
    EXPECT_EQ (sampler.type.getOptions()[1]->getName(), "linearphase");
}

struct FactorCase
{
    const char* what;
    double hostRate;
    // The ratio is an index and the exponent of a power of two: 0 is x1, 2 is x4, 6 is x64. Filter
    // type 0 is polyphase and 1 is linearphase.
    int ratio, filterType;
    double minRate;
    // Stages is the whole part of the base-two logarithm of the factor: 3 gives 1, 4 gives 2, 8
    // gives 3.
    int factor, stages;
};

class FactorRule : public ::testing::TestWithParam<FactorCase>
{
};

// The oversampled rate has to exceed the floor, not just meet it: 2 x 48000 only equals 96000, so
// the factor becomes 3. A host at 96000 is above 88200 by itself and stays at 1.
TEST_P (FactorRule, GivesTheFactorAndTellsItsRate)
{
    const auto& c = GetParam();
    MultiOverSampler sampler;
    RateLog log;
    sampler.addListener (&log);

    sampler.setSampleRate (c.hostRate);
    set (sampler.type, c.filterType);
    set (sampler.ratio, c.ratio);
    set (sampler.minRate, c.minRate);

    EXPECT_EQ (sampler.getFactor(), c.factor) << c.what;
    EXPECT_EQ (sampler.getStages(), c.stages) << c.what;
    EXPECT_DOUBLE_EQ (log.last(), c.factor * c.hostRate) << c.what;
    // The 48 are host frames. At factor 4, two passes through 193 taps delay by 96 oversampled
    // frames each, and 192 / 4 is 48.
    EXPECT_EQ (sampler.getLatencySamples(), c.stages > 0 && c.filterType == MultiOverSampler::linearphase ? 48 : 0) << c.what;
}

// The half-band cascade can only double, so in polyphase mode an odd factor rises to the next power of two.
INSTANTIATE_TEST_SUITE_P (Cases,
                          FactorRule,
                          ::testing::Values (FactorCase { "x1 at 44.1 kHz", 44100.0, 0, 1, 20000.0, 1, 0 },
                                             FactorCase { "x4 at 48 kHz", 48000.0, 2, 1, 20000.0, 4, 2 },
                                             FactorCase { "x4 polyphase", 48000.0, 2, 0, 20000.0, 4, 2 },
                                             FactorCase { "96 kHz floor over x1", 44100.0, 0, 1, 96000.0, 3, 1 },
                                             FactorCase { "96 kHz floor over x2 at 48 kHz", 48000.0, 1, 1, 96000.0, 3, 1 },
                                             FactorCase { "88.2 kHz floor over x2", 44100.0, 1, 1, 88200.0, 3, 1 },
                                             FactorCase { "88.2 kHz floor, polyphase", 44100.0, 1, 0, 88200.0, 4, 2 },
                                             FactorCase { "96 kHz floor over x1, polyphase", 44100.0, 0, 0, 96000.0, 4, 2 },
                                             FactorCase { "floor below x8", 44100.0, 3, 1, 96000.0, 8, 3 },
                                             FactorCase { "floor met by the host", 96000.0, 0, 1, 88200.0, 1, 0 }));

TEST_F (MultiOverSamplerTest, RateChangeReRunsTheFactorRule)
{
    // Settings read before playback is prepared: no host rate yet, so the floor cannot apply.
    set (sampler.ratio, 1);
    set (sampler.minRate, 88200.0);
    EXPECT_EQ (sampler.getFactor(), 2);

    sampler.addListener (&log);
    // 2 x 44100 only equals the floor of 88200, so the floor now lifts the factor to 3, and this
    // is told once.
    sampler.setSampleRate (44100.0);
    EXPECT_EQ (sampler.getFactor(), 3);
    EXPECT_DOUBLE_EQ (log.last(), 132300.0);
    EXPECT_EQ (log.rates.size(), 1u);

    // The host rate alone now exceeds the floor, so the ratio decides again: 2 x 96000.
    sampler.setSampleRate (96000.0);
    EXPECT_EQ (sampler.getFactor(), 2);
    EXPECT_DOUBLE_EQ (log.last(), 192000.0);
}

TEST_F (MultiOverSamplerTest, RefusesHostRatesOutsideItsRangeAndStopsOversampling)
{
    set (sampler.ratio, 6);
    set (sampler.minRate, 1000000.0);
    sampler.addListener (&log);

    // 7999 and 768001 lie just outside the range. NaN compares false with both limits, so it has
    // to be refused as well.
    for (double bad : { 0.001, 1.0, 100.0, 7999.0, 768001.0, 1.0e7, 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        // Each round starts from a running factor, so the values below come from this refusal and
        // not from the round before.
        sampler.setSampleRate (48000.0);
        ASSERT_GT (sampler.getFactor(), 1);

        sampler.setSampleRate (bad);
        EXPECT_TRUE (sampler.isHostRateRefused()) << bad;
        EXPECT_EQ (sampler.getFactor(), 1) << bad;
        EXPECT_EQ (sampler.getStages(), 0) << bad;
        EXPECT_EQ (sampler.getHostRate(), 0.0) << bad;
        EXPECT_EQ (sampler.getLatencySamples(), 0) << bad;
        EXPECT_EQ (log.last(), 0.0) << bad;
    }

    // The range's edges are real rates: the largest floor at its bottom gives the largest factor there is.
    sampler.setSampleRate (MultiOverSampler::minimumHostRate);
    EXPECT_FALSE (sampler.isHostRateRefused());
    // The floor beats the ratio's 64: 125 x 8000 would only equal 1000000, so one more is needed.
    EXPECT_EQ (sampler.getFactor(), 126);
    set (sampler.type, MultiOverSampler::polyphase);
    EXPECT_EQ (sampler.getFactor(), 128);
    // 32768 x 128 is 4194304. The second product does not fit a 32-bit int, so the check must not
    // rely on a wrapped result.
    EXPECT_TRUE (MultiOverSampler::fitsFrameBound (32768, 128));
    EXPECT_FALSE (MultiOverSampler::fitsFrameBound (std::numeric_limits<int>::max(), 128));

    sampler.setSampleRate (MultiOverSampler::maximumHostRate);
    EXPECT_FALSE (sampler.isHostRateRefused());
    EXPECT_DOUBLE_EQ (log.last(), 64.0 * MultiOverSampler::maximumHostRate);
}

TEST_F (MultiOverSamplerTest, ListenersJoinOnceAndLeaveEntirely)
{
    sampler.addListener (&log);
    sampler.addListener (&log);
    sampler.setSampleRate (44100.0);
    EXPECT_EQ (log.rates.size(), 1u);

    // One removal is enough although the log was added twice.
    sampler.removeListener (&log);
    sampler.setSampleRate (48000.0);
    EXPECT_EQ (log.rates.size(), 1u);
}

TEST_F (MultiOverSamplerTest, FollowerTellsTheFollowedSettingsWhileSyncIsOn)
{
    auto leader = std::make_unique<MultiOverSampler>();
    leader->setName ("realtime oversampling");
    leader->setSampleRate (48000.0);
    set (leader->ratio, 2);

    sampler.setSampleRate (44100.0);
    sampler.addListener (&log);
    // Choosing a source tells the listeners nothing; updateFactor does.
    sampler.setSyncSource (leader.get());
    EXPECT_EQ (sampler.sync.getDisplayName(), "same as: realtime oversampling");
    EXPECT_TRUE (log.rates.empty());

    sampler.updateFactor();
    EXPECT_DOUBLE_EQ (log.last(), 192000.0);

    // A renderer bound to the follower serves the followed sampler.
    MultiOverSampler::Renderer renderer (&sampler);
    EXPECT_EQ (renderer.getSampler(), leader.get());

    set (sampler.sync, 0);
    sampler.updateFactor();
    EXPECT_DOUBLE_EQ (log.last(), 44100.0);

    set (sampler.sync, 1);
    // With sync still on, the lost leader leaves the follower on its own settings, while the
    // renderer yields null instead of switching to the follower.
    leader.reset();
    sampler.updateFactor();
    EXPECT_DOUBLE_EQ (log.last(), 44100.0);
    EXPECT_EQ (renderer.getSampler(), nullptr);
}

namespace
{
juce::StringArray namesOfRows (MultiOverSampler& sampler)
{
    return vrakt::test::NamedPropertyRows::namesOf (sampler.getPropertyComponents());
}
} // namespace

TEST_F (MultiOverSamplerTest, PropertyRowsShowSyncOnlyWhileFollowing)
{
    EXPECT_TRUE (namesOfRows (sampler).isEmpty()); // no editor framework, no rows

    // The mere presence of this object makes rows appear, so it must outlive the calls below.
    const vrakt::test::NamedPropertyRows rowMaker;
    EXPECT_EQ (namesOfRows (sampler), (juce::StringArray { "ratio", "type", "minRate" }));

    auto leader = std::make_unique<MultiOverSampler>();
    sampler.setSyncSource (leader.get());
    EXPECT_EQ (namesOfRows (sampler), (juce::StringArray { "sync", "ratio", "type", "minRate" }));
    EXPECT_EQ (sampler.getPropertySectionName(), "Oversampler");

    leader.reset();
    EXPECT_EQ (namesOfRows (sampler).size(), 3);
}

TEST_F (MultiOverSamplerTest, WritesAndReadsItsSettings)
{
    sampler.setSampleRate (44100.0);
    set (sampler.ratio, 3);
    set (sampler.type, MultiOverSampler::polyphase);
    set (sampler.minRate, 50000.0);
    set (sampler.sync, 0);

    juce::XmlElement parent ("state");
    sampler.writeXmlElement (parent, 0);
    const auto* element = parent.getChildByName ("multioversampler");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "multioversampler");
    EXPECT_EQ (element->getStringAttribute ("id"), sampler.getId().toString());
    EXPECT_EQ (element->getIntAttribute ("ratio"), 3);
    // The filter type is stored as mode, since the type attribute already names the kind of
    // element.
    EXPECT_EQ (element->getIntAttribute ("mode"), 0);
    EXPECT_EQ (element->getDoubleAttribute ("minRate"), 50000.0);

    MultiOverSampler copy;
    copy.setSampleRate (44100.0);
    copy.addListener (&log);
    copy.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (copy.getId(), sampler.getId());
    EXPECT_EQ (copy.getRatioIndex(), 3);
    EXPECT_EQ (copy.getFilterType(), MultiOverSampler::polyphase);
    EXPECT_EQ (copy.minRate.getValue(), 50000.0);
    EXPECT_FALSE (copy.sync.isOn());
    EXPECT_EQ (copy.getFactor(), 8);
    EXPECT_DOUBLE_EQ (log.last(), 8 * 44100.0);
    EXPECT_EQ (copy.getLoadState(), XmlAble::idleLoadState);
}

TEST_F (MultiOverSamplerTest, MissingAttributesReadAsRatioOneLinearPhaseAndTheLowestFloor)
{
    // Both start away from the expected values, so the reading must have replaced them. A missing
    // ratio reads as index 1, not as the 0 a new sampler starts with.
    set (sampler.type, MultiOverSampler::polyphase);
    set (sampler.minRate, 96000.0);

    juce::XmlElement parent ("state");
    parent.createNewChildElement ("multioversampler");
    sampler.readXmlElement (parent, 0, nullptr);

    EXPECT_EQ (sampler.getRatioIndex(), 1);
    EXPECT_EQ (sampler.getFilterType(), MultiOverSampler::linearphase);
    EXPECT_EQ (sampler.minRate.getValue(), 20000.0);
}

TEST_F (MultiOverSamplerTest, XmlNameSelectsItsOwnElement)
{
    MultiOverSampler offline;
    offline.setXmlName ("offline");
    set (offline.ratio, 2);
    set (sampler.ratio, 4);

    juce::XmlElement parent ("state");
    sampler.writeXmlElement (parent, 0);
    offline.writeXmlElement (parent, 0);
    ASSERT_NE (parent.getChildByName ("offlinemultioversampler"), nullptr);

    // The written 2 must come back from the offline element; a 4 would mean that the other
    // sampler's element was read.
    set (offline.ratio, 0);
    offline.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (offline.getRatioIndex(), 2);
}
