/*
 * Turns one channel of the renderer's spectrum into a filled curve with a peak line. step pulls
 * the spectrum and feeds processSpectrum, which keeps a decaying magnitude per bin; buildCurves
 * makes a tilted dB level per pixel column of these, and toPixels maps levels to heights. A view
 * calls either paint, which steps and draws, or advance and then drawCurrent: advance steps and
 * reports the columns that moved, and steppedSinceDraw tells drawCurrent that the step is already
 * taken.
 */
#include "modules/analyser/StereoAnalyzerClientChannel.h"

#include "modules/analyser/ChannelSwitches.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float lowestLevel = std::numeric_limits<float>::lowest();

double octavesOf (float x)
{
    return std::log ((double) x) / 0.6931472;
}
} // namespace

StereoAnalyzerClientChannel::StereoAnalyzerClientChannel (int curveType, StereoAnalyzerRenderer* r, const juce::String& name)
    : AnalyzerClient (curveType)
    , renderer (r)
{
    const auto channelName = ChannelSwitches::getChannelName (curveType);
    parameter = std::make_unique<OnOffParameter> ("enabled" + channelName + name, false);
    // The base's parameter owns the switch and enabled only points into it, so replacing parameter
    // would leave enabled dangling. It starts off, and step draws nothing until it is on.
    enabled = static_cast<OnOffParameter*> (parameter.get());
    enabled->setIconName ("c_" + channelName);

    jassert (r != nullptr && r->getSettings() != nullptr);

    if (r != nullptr)
        setSettings (r->getSettings());

    setColour (ChannelSwitches::getChannelColour (curveType));
}

StereoAnalyzerClientChannel::~StereoAnalyzerClientChannel() = default;

void StereoAnalyzerClientChannel::releaseViewBuffers()
{
    // The renderer may serve several curves. Dropping its buffers marks it dirty, so the next
    // getSpectrum from any of them analyses again.
    if (auto* r = renderer.get())
        r->releaseBuffers();
}

void StereoAnalyzerClientChannel::resetPeakHold()
{
    std::fill (peaks.begin(), peaks.end(), lowestLevel);
}

void StereoAnalyzerClientChannel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* s = getSettings();

    if (s == nullptr)
        return;

    // Each reset request is honoured once, not on every later change of the settings.
    const bool resetRequested = s->isCurveResetRequested (lastResetRequest);

    // The reset request is read before this test, so a size mismatch cannot short-circuit it away.
    // held keeps its old size until the next processSpectrum.
    if ((int) held.size() != s->getFftSize() || resetRequested)
        resetPeakHold();
}

void StereoAnalyzerClientChannel::processSpectrum (const double* values)
{
    auto* s = getSettings();

    if (s == nullptr)
        return;

    const auto n = (size_t) s->getFftSize();

    if (held.size() != n)
    {
        // Old magnitudes belong to other bin frequencies, so they are dropped, and the peaks
        // gathered from them restart too.
        held.assign (n, 0.0f);
        resetPeakHold();
    }

    const auto r = (float) s->getReleaseFactor();
    const auto rest = 1.0f - r;

    for (size_t k = 0; k < n; ++k)
    {
        const auto x = (float) values[k];
        // With a release factor of 0.9 and 1.0 held, an input of 0.5 gives 0.05 + 0.9 = 0.95; an
        // input of 2.0 beats its own blend of 1.1 and is taken whole.
        held[k] = juce::jmax (x, x * rest + held[k] * r);
    }
}

void StereoAnalyzerClientChannel::buildCurves (int width, int height)
{
    auto* s = getSettings();

    if (s == nullptr || width <= 0)
        return;

    const auto w = (size_t) width;

    if (columns.size() != w)
    {
        // Silent until a rate lays the bins out: 0 dB would paint the whole graph full.
        columns.assign (w, lowestLevel);
        // At another width a column stands for another frequency, so held peaks cannot carry over;
        // a change of height alone keeps them.
        peaks.assign (w, lowestLevel);
    }

    const double rate = s->getSampleRate();

    // No rate yet (or a nonsensical one): the levels stay as they were.
    if (rate > 0.0 && ! held.empty())
    {
        const auto q = (float) (0.5 * rate);
        const double span = s->getFrequencySpan();
        const double slope = s->getSlope();
        const int n = (int) held.size();
        const auto nf = (float) n;
        const auto k0 = (float) (slope * octavesOf (q));

        // Only bins 0 .. N/2 exist, and only they are read: below 44.1 kHz the top columns would ask for more.
        const int binCount = n / 2 + 1;

        // The tilt of each bin changes only with the size, the slope or the rate.
        if ((int) tilts.size() != binCount || tiltSlope != slope || tiltNyquist != q)
        {
            tilts.resize ((size_t) binCount);
            tiltSlope = slope;
            tiltNyquist = q;
            tilts[0] = 0.0 - k0;

            // The q terms cancel to slope * log2 (k / N): with a slope of 3, bin N/4 gets -6 and
            // bin N/2 gets -3. Bin 0 is set apart because the logarithm of 0 is not finite.
            for (int k = 1; k < binCount; ++k)
                tilts[(size_t) k] = slope * octavesOf (((float) k / nf) * q) - k0;
        }

        binLevels.resize ((size_t) binCount);

        // The floor of 1e-15 holds silence at -300 dB before the tilt and keeps log10 away from
        // zero.
        for (int k = 0; k < binCount; ++k)
            binLevels[(size_t) k] = (float) (tilts[(size_t) k] + 20.0 * std::log10 (juce::jmax ((double) held[(size_t) k], 1e-15)));

        float previousUpper = 0.0f;

        for (int i = 0; i < width; ++i)
        {
            // A single column is the right edge.
            const double position = width > 1 ? (double) i / (double) (width - 1) : 1.0;
            // The column's upper edge as a fraction of half the sample rate. At 44.1 kHz and N =
            // 4096 the last column gives 22000 / 22050 = 0.9977, times 2048 is 2043.4, so hi is
            // 2044.
            const auto upper = (float) (std::pow (span, position) / span * topColumnFrequency / q);
            // Rounding down here and up for hi lets neighbouring columns share a bin, so none is
            // skipped and a bass column narrower than a bin still reads one: edges 3.2 and 3.4
            // give bin 3.
            const int lo = juce::jlimit (0, binCount, (int) std::floor (previousUpper * 0.5f * nf));
            const int hi = juce::jlimit (lo, binCount, (int) std::ceil (upper * 0.5f * nf));
            previousUpper = upper;

            // NaN marks a column without bins. At 32 kHz and N = 4096 the right edge asks for bin
            // 2816, so lo and hi both clamp to 2049 and the loop does not run; toPixels puts such
            // a column at the bottom.
            auto level = std::numeric_limits<float>::quiet_NaN();

            for (int j = lo; j < hi; ++j)
                level = j == lo ? binLevels[(size_t) j] : juce::jmax (level, binLevels[(size_t) j]);

            columns[(size_t) i] = level;
        }

        // The peak must stay the first argument: jmax returns it when the comparison with a NaN
        // column fails, so the hold survives.
        for (size_t i = 0; i < w; ++i)
            peaks[i] = juce::jmax (peaks[i], columns[i]);
    }

    toPixels (columns, curve, height);
    toPixels (peaks, peakCurve, height);
    s->smoothCurve (curve.data(), width);
    s->smoothCurve (peakCurve.data(), width);
    builtHeight = height;
}

void StereoAnalyzerClientChannel::toPixels (const std::vector<float>& levels, std::vector<float>& pixels, int height) const
{
    auto* s = getSettings();
    const double c = s->getOffset();
    const double g = s->getRange();
    const auto p = (float) height;

    pixels.resize (levels.size());

    for (size_t i = 0; i < levels.size(); ++i)
    {
        // With offset 0, range 60 and height 300, 0 dB lands at 0, the top, and -30 dB at 150.
        const auto y = (float) (-(((double) levels[i] + c) / g) * p);
        pixels[i] = std::isfinite (y) ? y : p;
    }
}

bool StereoAnalyzerClientChannel::step()
{
    auto* r = renderer.get();
    auto* s = getSettings();
    drawable = false;

    if (! enabled->isOn() || r == nullptr || s == nullptr)
        return false;

    const auto& spectrum = r->getSpectrum();

    // Before the first analysis the spectrum has no channels, and a buffer of another size could
    // be read past its end.
    if (spectrum.getNumChannels() <= getType() || spectrum.getNumSamples() != s->getFftSize())
        return false;

    processSpectrum (spectrum.getReadPointer (getType()));
    drawable = ! held.empty();
    return drawable;
}

void StereoAnalyzerClientChannel::paint (juce::Graphics& g, int width, int height, const juce::Colour& curveColour)
{
    steppedSinceDraw = false;
    drawCurrent (g, width, height, curveColour);
}

juce::Range<int> StereoAnalyzerClientChannel::advance (int width, int height)
{
    steppedSinceDraw = true;

    if (step())
        buildCurves (width, height);

    if (width <= 0)
        return {};

    // What was drawn but no longer is, or the other way round, is all of the view.
    if (! drawable || drawnCurve.size() != (size_t) width || curve.size() != (size_t) width)
        return drawable || ! drawnCurve.empty() ? juce::Range<int> (0, width) : juce::Range<int>();

    constexpr float visible = 0.5f;
    const auto h = (float) height;
    int first = width, last = -1;

    for (int i = 0; i < width; ++i)
    {
        const auto moved = [&] (const std::vector<float>& now, const std::vector<float>& drawn)
        { return std::abs (juce::jlimit (0.0f, h, now[(size_t) i]) - drawn[(size_t) i]) >= visible; };

        if (moved (curve, drawnCurve) || moved (peakCurve, drawnPeakCurve))
        {
            first = juce::jmin (first, i);
            last = i;
        }
    }

    return last < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

void StereoAnalyzerClientChannel::drawCurrent (juce::Graphics& g, int width, int height, const juce::Colour& curveColour)
{
    // A paint that no step went before (a snapshot, or a view painted for another reason) takes one.
    if ((! steppedSinceDraw || ! drawable) && step())
        buildCurves (width, height);

    steppedSinceDraw = false;
    auto* r = renderer.get();

    if (! drawable || ! enabled->isOn() || r == nullptr || held.empty() || width <= 0)
    {
        drawnCurve.clear();
        drawnPeakCurve.clear();
        return;
    }

    // A view of a new size draws the levels it has, rebuilt for that size.
    if (curve.size() != (size_t) width || builtHeight != height)
        buildCurves (width, height);

    const auto w = (float) width, h = (float) height;
    juce::Path current, peak;

    for (auto* path : { &current, &peak })
    {
        // Both outlines start bottom right and run along the bottom to the left edge, so the
        // columns can follow from left to right. Only current is closed, for its fill.
        path->startNewSubPath (w, h);
        path->lineTo (0.0f, h);
    }

    for (int i = 0; i < width; ++i)
    {
        current.lineTo ((float) i, juce::jlimit (0.0f, h, curve[(size_t) i]));
        peak.lineTo ((float) i, juce::jlimit (0.0f, h, peakCurve[(size_t) i]));
    }

    g.setColour (curveColour.withMultipliedAlpha (0.6f));
    g.strokePath (peak, juce::PathStrokeType (0.5f));

    g.setColour (curveColour.withMultipliedAlpha (0.4f));
    g.setTiledImageFill (fillPattern, 0, 0, 0.5f);
    current.closeSubPath();
    g.fillPath (current);

    // Only the columns this paint reached count as drawn.
    if (drawnCurve.size() != (size_t) width)
    {
        // -1 lies outside the clamped 0 to h, so a column no paint has reached differs by at least
        // 1 and advance keeps reporting it.
        drawnCurve.assign ((size_t) width, -1.0f);
        drawnPeakCurve.assign ((size_t) width, -1.0f);
    }

    const auto clip = g.getClipBounds().getHorizontalRange().getIntersectionWith ({ 0, width });

    for (int i = clip.getStart(); i < clip.getEnd(); ++i)
    {
        drawnCurve[(size_t) i] = juce::jlimit (0.0f, h, curve[(size_t) i]);
        drawnPeakCurve[(size_t) i] = juce::jlimit (0.0f, h, peakCurve[(size_t) i]);
    }
}

void StereoAnalyzerClientChannel::setColour (juce::Colour newColour)
{
    fillPattern = makeFillPattern (getType(), newColour);
    SimpleColorableObject::setColour (newColour);
}

juce::Image StereoAnalyzerClientChannel::makeFillPattern (int type, juce::Colour colour)
{
    juce::Image tile (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (tile);
    g.setColour (colour.withMultipliedAlpha (0.8f));
    g.fillAll();
    g.setColour (colour);

    using Line = juce::Line<float>;
    // The lines overshoot the tile or lie on its edges, so the parts cut off in one tile are drawn
    // by its neighbour and the hatching runs on without gaps.
    const std::array<std::array<Line, 3>, 4> hatches { {
        { Line (-10, -10, 20, 20), Line (0, -10, 20, 10), Line (-10, 0, 10, 20) },
        { Line (-10, 20, 20, -10), Line (-10, 10, 10, -10), Line (0, 20, 20, 0) },
        { Line (5, 0, 5, 10), Line (0, 0, 0, 10), Line (10, 0, 10, 10) },
        { Line (0, 5, 10, 5), Line (0, 0, 10, 0), Line (0, 10, 10, 10) },
    } };

    if (juce::isPositiveAndBelow (type, (int) hatches.size()))
        for (const auto& line : hatches[(size_t) type])
            g.drawLine (line, 2.0f);

    return tile;
}
