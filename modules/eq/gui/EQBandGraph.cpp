/*
 * Turns a scene's bands into polylines with one row per pixel column and strokes them. A change
 * message or a resize runs updateLines, which rebuilds the set through takeChannelCurve and
 * compares it with the set drawn before. The comparison yields the areas that a change message
 * repaints. Painting works from the stored lines and rebuilds them only when they are missing or
 * have another width. The scene and instance are held weakly, so work that needs them checks them
 * first.
 */
#include "modules/eq/gui/EQBandGraph.h"

#include "modules/analyser/ChannelSwitches.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/BandResponseRows.h"

#include <limits>

namespace
{
// A line that moves by less keeps the place it is drawn at.
constexpr float visibleShift = 1.0f / 16.0f;
} // namespace

EQBandGraph::EQBandGraph (EQScene* s, EQScenes* graphInstance)
    : scene (s)
    , instance (graphInstance != nullptr ? graphInstance : (s != nullptr ? s->getOwner() : nullptr))
{
    // Clicks pass through to whatever lies behind the graph.
    setInterceptsMouseClicks (false, false);

    // The destructor asks for this list again instead of keeping a copy, so whatever is added to
    // responseSources is both registered and released.
    for (auto* b : sources())
        b->addChangeListener (this);

    changeListenerCallback (nullptr);
}

EQBandGraph::~EQBandGraph()
{
    for (auto* b : sources())
        b->removeChangeListener (this);
}

// Either argument may be null; its broadcasters are then left out.
juce::Array<juce::ChangeBroadcaster*> EQBandGraph::responseSources (EQScene* s, EQScenes* i)
{
    juce::Array<juce::ChangeBroadcaster*> list;

    if (s != nullptr)
    {
        for (auto* set : { &s->getSwitches().view, &s->getSwitches().proc })
            for (auto* p : set->getSwitches())
                list.add (p);

        list.add (&s->getBypassParameter());

        if (auto* owner = s->getOwner())
            list.add (owner);

        list.add (&s->getControlChanges());
        list.add (s);
    }

    if (i != nullptr)
        if (auto* children = i->getChildren())
            list.add (&children->getFocusSet());

    return list;
}

juce::Array<juce::ChangeBroadcaster*> EQBandGraph::sources() const
{
    return responseSources (scene.get(), instance.get());
}

// The sender is ignored: every line is retaken whichever model changed, and the comparison in
// updateLines keeps the repaint small.
void EQBandGraph::changeListenerCallback (juce::ChangeBroadcaster*)
{
    for (const auto& area : updateLines())
        repaint (area);
}

void EQBandGraph::resized()
{
    // paint notices only a changed width, so after a change of height alone the rows depend on
    // this call.
    updateLines();
}

juce::RectangleList<int> EQBandGraph::updateLines()
{
    std::vector<Line> taken;
    const int w = getWidth();

    if (scene != nullptr && w > 0)
    {
        std::vector<float> sum ((size_t) w, 0.0f);
        // This call must come first. It leaves the static channel 0 bands in sum, and each channel
        // below starts from its own copy of that, so one channel's bands never reach another's
        // line.
        takeChannelCurve (taken, sum, 0, false);

        for (int c = 1; c <= 4; ++c)
        {
            auto copy = sum;
            takeChannelCurve (taken, copy, c, false);
        }
    }

    // After the swap, taken holds the previous lines and lines the new ones. The two sets are
    // paired by index below, which is why a different count repaints everything.
    std::swap (lines, taken);
    const bool wasTaken = linesTaken;
    linesTaken = true;

    if (! wasTaken || lines.size() != taken.size())
        return juce::RectangleList<int> (getLocalBounds());

    juce::RectangleList<int> changed;

    for (size_t k = 0; k < lines.size(); ++k)
    {
        auto& now = lines[k];
        const auto& before = taken[k];

        // A dashed line always repaints the whole graph, because a change at one column shifts the
        // dashes along the rest of the path.
        if (now.channel != before.channel || now.dynamicPass != before.dynamicPass || now.colour != before.colour
            || now.rows.size() != before.rows.size() || now.dynamicPass)
            return juce::RectangleList<int> (getLocalBounds());

        // Where a line moved by less than a visible amount it keeps its drawn place, so that a
        // band's far skirt does not repaint the whole width. What moved is repainted in strips
        // around the line's old and new rows, not over the graph's whole height.
        auto& rows = now.rows;

        // With 40 columns the strips are 0 to 16, 16 to 32 and 32 to 40, end excluded.
        for (int start = 0; start < (int) rows.size(); start += stripWidth)
        {
            const int end = juce::jmin ((int) rows.size(), start + stripWidth);
            bool moved = false;
            float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();

            for (int i = start; i < end; ++i)
            {
                auto& row = rows[(size_t) i];
                const float old = before.rows[(size_t) i];

                // The old row is written back into the stored line, so small shifts add up against
                // the drawn place. Three shifts of 0.03 are held at 0.03 and 0.06, and the third,
                // at 0.09, passes 0.0625 and moves the line.
                if (std::abs (row - old) < visibleShift)
                    row = old;
                else
                    moved = true;

                top = juce::jmin (top, juce::jmin (row, old));
                bottom = juce::jmax (bottom, juce::jmax (row, old));
            }

            if (! moved)
                continue;

            // The strokes between the strip's edge columns and their neighbours count too.
            for (const int edge : { start - 1, end })
                if (juce::isPositiveAndBelow (edge, (int) rows.size()))
                {
                    top = juce::jmin (top, rows[(size_t) edge]);
                    bottom = juce::jmax (bottom, rows[(size_t) edge]);
                }

            // An infinite row cannot be converted to int, so such a strip takes the full height.
            // Otherwise columns 16 to 32 with rows from 40.3 to 52.6 give an area from x 13 to 35
            // and y 37 to 56.
            if (! std::isfinite (top) || ! std::isfinite (bottom))
                changed.add (juce::Rectangle<int> (start - strokeReach, 0, end - start + 2 * strokeReach, getHeight()));
            else
                changed.add (juce::Rectangle<int>::leftTopRightBottom (start - strokeReach, (int) std::floor (top) - strokeReach,
                                                                       end + strokeReach, (int) std::ceil (bottom) + strokeReach));
        }
    }

    changed.clipTo (getLocalBounds());
    return changed;
}

void EQBandGraph::paint (juce::Graphics& g)
{
    if (scene == nullptr || getWidth() <= 0)
        return;

    if (! linesTaken || (! lines.empty() && lines.front().rows.size() != (size_t) getWidth()))
        updateLines();

    for (const auto& line : lines)
        drawLine (g, line);
}

// Needs a living scene and a width above zero, which updateLines checks. The offsets of the
// matching bands are added to the caller's sum, and the finished line is appended to into.
void EQBandGraph::takeChannelCurve (std::vector<Line>& into, std::vector<float>& sum, int channel, bool dynamicPass)
{
    auto* s = scene.get();
    const int w = getWidth();
    const float h = (float) getHeight();
    bool matched = false;

    for (int k = s->size(); --k >= 0;)
    {
        auto* b = dynamic_cast<EQSceneBand*> (s->getItem (k));

        if (b == nullptr || b->getScene() != s || ! b->isShownInView() || ! b->isAudible()
            || (int) b->getChannelParameter().getValue() != channel || b->isDynamicActive() != dynamicPass)
            continue;

        matched = true;

        // Display positions sum as decibels do: each is linear in the band's dB.
        const auto& positions = BandResponseRows::get (*b, w);

        // A position of 0.5 is the middle and adds nothing. At height 200, 0.25 adds -50 and 0.6
        // adds 20, so the two together give -30 and, with half added below, row 70.
        for (int i = 0; i < w; ++i)
            sum[(size_t) i] += (float) ((positions[(size_t) i] - 0.5) * h);
    }

    // A pass without bands adds no line, except the static channel 0 pass, which then gives a flat
    // line at mid height.
    if (! matched && ! (channel == 0 && ! dynamicPass))
        return;

    // The dashed line of the dynamic bands is drawn first, from the static line.
    if (! dynamicPass)
    {
        // The recursion goes one level deep, and its copy keeps dynamic bands out of the sum that
        // updateLines passes on to the channel lines.
        auto copy = sum;
        takeChannelCurve (into, copy, channel, true);
    }

    auto* i = instance.get();
    Line line;
    line.channel = channel;
    line.dynamicPass = dynamicPass;
    // Channels 1 to 4 become colour indices 0 to 3. Channel 0 asks the instance for -1, or takes
    // index 4 when there is no instance.
    line.colour = i != nullptr ? i->getBandColour (channel - 1, s->getOwner()) : ChannelSwitches::getChannelColour (channel == 0 ? 4 : channel - 1);
    line.rows.resize ((size_t) w);
    const float half = (float) (getHeight() / 2);

    for (int c = 0; c < w; ++c)
        line.rows[(size_t) c] = sum[(size_t) c] + half;

    into.push_back (std::move (line));
}

void EQBandGraph::drawLine (juce::Graphics& g, const Line& line) const
{
    const int w = (int) line.rows.size();

    if (w == 0)
        return;

    // A solid line is traced only over the columns that reach the clip, its ends a few pixels outside
    // it; a dashed one whole, so that its dashes keep their places.
    const auto clip = g.getClipBounds();
    // For a clip from 100 to 150 in 400 columns, the traced columns are 96 to 153.
    const int first = line.dynamicPass ? 0 : juce::jlimit (0, w - 1, clip.getX() - 4);
    const int last = line.dynamicPass ? w - 1 : juce::jlimit (0, w - 1, clip.getRight() + 3);

    if (first > last)
        return;

    juce::Path path;
    path.startNewSubPath ((float) first, line.rows[(size_t) first]);

    for (int i = first + 1; i <= last; ++i)
        path.lineTo ((float) i, line.rows[(size_t) i]);

    g.setColour (line.colour);

    if (line.dynamicPass)
    {
        const float dashes[] = { 0.5f, 5.0f };
        juce::Path dashed;
        // createDashedStroke yields the outline of the dashes, so the result is filled, not
        // stroked again.
        juce::PathStrokeType (0.5f).createDashedStroke (dashed, path, dashes, 2);
        g.fillPath (dashed);
    }
    else
    {
        g.strokePath (path, juce::PathStrokeType (line.channel == 0 ? 1.5f : 1.0f));
    }
}
