/*
 * Runs single EQs, kept out of the registry, through rendering, the combined linear-phase
 * response, a change of order and an XML round trip. The two rendering tests use the same ramp and
 * show that an owner chain decides whether the gain and the listen switches act at all. A filled
 * response is a snapshot, so it is filled or refreshed again after each parameter change before it
 * is checked.
 */
#include "EQTestSupport.h"
#include "framework/fx/MultiFXChain.h"

#include <gtest/gtest.h>

using namespace eqtest;

namespace
{
// Gives the lanes different slopes so that swapped or mixed lanes show: frame 100 is 0.1 in lane
// 0, the right channel, and -0.2 in lane 1, the left.
SSE2Buffer ramp (int n)
{
    SSE2Buffer block (n);

    for (int i = 0; i < n; ++i)
        block[i] = TwoLane (0.001 * i, -0.002 * i);

    return block;
}

TEST (EQScenes, WithoutAnOwnerChainOnlyTheSceneRenders)
{
    auto eq = makeEq();
    // Gain and listen are both set, yet frame 100 must come out as it went in, since the scene has
    // no bands.
    eq->getScene().getGainParameter().setValue (6.0, nullptr, {}, true);
    eq->getScene().getSwitches().listen.left.setValue (1.0, nullptr, {}, true);

    auto block = ramp (256);
    eq->processOversampled (block);
    EXPECT_DOUBLE_EQ (block[100].lane0(), 0.1);
    EXPECT_DOUBLE_EQ (block[100].lane1(), -0.2);
}

TEST (EQScenes, WithAnOwnerChainTheOutputIsTheListenRenderingTimesTheGain)
{
    MultiFXChain chain;
    auto eq = makeEq();
    eq->setOwnerChain (&chain);
    // 6 dB as a factor is 10 to the power 0.3, about 1.995, so frame 100 comes out near 0.1995 and
    // -0.399.
    const double g = std::pow (10.0, 6.0 * 0.05);
    eq->getScene().getGainParameter().setValue (6.0, nullptr, {}, true);

    auto block = ramp (256);
    eq->processOversampled (block);
    EXPECT_NEAR (block[100].lane0(), 0.1 * g, 1e-6);
    EXPECT_NEAR (block[100].lane1(), -0.2 * g, 1e-6);

    // Listening to the left channel puts it on both.
    eq->getScene().getSwitches().listen.left.setValue (1.0, nullptr, {}, true);
    block = ramp (256);
    eq->processOversampled (block);
    EXPECT_NEAR (block[100].lane0(), -0.2 * g, 1e-6);
    EXPECT_NEAR (block[100].lane1(), -0.2 * g, 1e-6);
}

TEST (EQScenes, CombinedLinearPhaseResponse)
{
    auto eq = makeEq();
    auto& transformer = eq->getTransformer();
    const int n = transformer.getSize();
    SSE2Buffer lr (n), ms (n);

    // Sets both buffers back to 1 before each fill, so earlier results do not carry over and a bin
    // that is left alone reads 1.
    auto fill = [&]
    {
        std::fill (lr.getData(), lr.getData() + n, TwoLane (1.0));
        std::fill (ms.getData(), ms.getData() + n, TwoLane (1.0));
        eq->fillSpectralResponse (lr, ms);
    };

    // Minimum-phase bands leave every bin at 1.
    auto* shelf = addBand (*eq, 2, 3000, 0.5, 2);
    fill();
    for (int i = 0; i < n; i += 97)
        EXPECT_EQ (lr[i].lane0(), 1.0);

    shelf->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
    fill();
    const double rate = eq->getSampleRate();
    const int k = 40;
    EXPECT_NEAR (lr[k].lane0(), shelf->getMagnitudeAt ((double) k / n * rate), 1e-12) << "a right band: the right lane";
    EXPECT_EQ (lr[k].lane1(), 1.0);
    EXPECT_NEAR (lr[0].lane0(), shelf->getMagnitudeAt (10.0 / rate), 1e-12) << "bin 0 at 10 / rate, never 0 Hz";
    EXPECT_NEAR (lr[n / 2].lane0(), shelf->getMagnitudeAt (rate / 2), 1e-12) << "the Nyquist bin";
    // The upper half repeats the lower one in the same order and is not mirrored: bin n / 2 + 40
    // equals bin 40. Bin n / 2 itself is different, as it holds the Nyquist value and not that of
    // bin 0.
    EXPECT_EQ (lr[n / 2 + k].lane0(), lr[k].lane0());

    eq->refreshLinearPhaseResponse();
    EXPECT_TRUE (transformer.isActive());

    // Power off: unity again, and the transformer off.
    eq->getScene().getBypassParameter().setValue (0.0, nullptr, {}, true);
    fill();
    EXPECT_EQ (lr[k].lane0(), 1.0);
    eq->refreshLinearPhaseResponse();
    EXPECT_FALSE (transformer.isActive());
}

TEST (EQScenes, ChangingOrderPreparesTheBandsAgain)
{
    auto eq = makeEq();
    auto* band = addBand (*eq, 0, 1000, 0.5);
    band->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
    EXPECT_EQ (band->getTransformer().getSize(), 1 << 15);

    eq->getTransformer().order.setValue (12, nullptr, {}, true);
    EXPECT_EQ (band->getTransformer().getSize(), 1 << 14);
    // Order 12 gives a latency of 3 * 8192 - 1 = 24575 oversampled frames. The next line divides
    // by the factor of 4 and rounds up: 24578 / 4 gives 6144 host frames.
    EXPECT_EQ (eq->getSceneLatency(), 3 * (1 << 13) - 1);
    EXPECT_EQ (eq->getOversamplingLatency(), (3 * (1 << 13) - 1 + factor - 1) / factor);
}

TEST (EQScenes, XmlReadsTheSceneAndFiveSettingsAlwaysAndTheRestOnAFullLoad)
{
    auto eq = makeEq();
    addBand (*eq, 1, 500, 0.3);
    eq->getLinPhaseParameter().setValue (1.0, nullptr, {}, true);
    eq->getDefaultQParameter().setValue (0.5, nullptr, {}, true);
    eq->getChooseOnCreateParameter().setValue (1.0, nullptr, {}, true);
    eq->getReferenceGroupParameter().setValue (3, nullptr, {}, true);
    eq->getFennoxSettings().getInstanceName().setName ("bass", false);

    juce::XmlElement root ("root");
    eq->writeXmlElement (root, 0);
    auto* element = root.getChildByName ("eqscenes");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "eqscenes");
    ASSERT_NE (element->getChildByName ("fennoxio"), nullptr);
    EXPECT_EQ (element->getChildByName ("fennoxio")->getStringAttribute ("name"), "bass");

    for (const int flags : { 1, 0 })
    {
        // A new EQ for each pass shows its own defaults where flags 1 leaves a setting out: group
        // 1 and the name instance-1.
        auto copy = makeEq();
        copy->readXmlElement (root, flags, nullptr);
        EXPECT_EQ (copy->getScene().size(), 1) << flags;
        EXPECT_TRUE (copy->getLinPhaseParameter().isOn()) << flags;
        EXPECT_DOUBLE_EQ (copy->getDefaultQParameter().getValue(), 0.5) << flags;
        EXPECT_EQ (copy->getChooseOnCreateParameter().isOn(), flags == 0);
        EXPECT_EQ (juce::roundToInt (copy->getReferenceGroupParameter().getValue()), flags == 0 ? 3 : 1);
        EXPECT_EQ (copy->getFennoxSettings().getInstanceName().getName(), flags == 0 ? "bass" : "instance-1");
    }
}
} // namespace
