// One scroll step of long lists, the step and the paint of what then shows.
// ListScrollStep/100000: the browser's result list on the synthetic catalogue (100 000 files, its rows
// bound to the results as the list scrolls) against a plain juce::ListBox of as many rows that
// paints each row's name (goal: at most 1.3 times the reference).
// ViewPortScrollStep/500: a list view of 500 item rows in our scroll view with its navigator against
// the same rows in a juce::Viewport.

#include "SyntheticCatalogue.h"

#include "framework/gui/frame/EditorLayer.h"
#include "framework/gui/lists/ListCompViewPort.h"
#include "framework/model/TypedAudioItemList.h"
#include "modules/tagging/gui/FileList.h"
#include "modules/tagging/gui/TaggingViews.h"

#include <benchmark/benchmark.h>

namespace
{
using vrakt::bench::SyntheticCatalogue;

constexpr int listWidth = 300, listHeight = 400;

/** Scrolls the list box by one row per step, back to the top at the end, and paints it. */
void scrollAndPaint (benchmark::State& state, juce::ListBox& list, juce::Image& image)
{
    auto* viewport = list.getViewport();
    const int rowHeight = list.getRowHeight();
    const int last = juce::jmax (1, list.getModel()->getNumRows() - listHeight / rowHeight - 1);
    int row = 0;

    for (auto _ : state)
    {
        row = row >= last ? 0 : row + 1;
        viewport->setViewPosition (0, row * rowHeight);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        list.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (listWidth / 2, listHeight / 2));
    }
}

void ListScrollStep_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    EditorLayer::install();
    TaggingViews::install();
    const auto work = SyntheticCatalogue::getWorkFile ("list-ours.db");
    SyntheticCatalogue::copyTo (work);
    auto model = std::make_unique<Ostrima> (work.getFullPathName());
    auto& results = model->getResults();
    results.requery();
    results.waitForSearch (-1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    // The catalogue's few files flagged deleted are not among the results.
    state.counters["rows"] = results.getNumRows();

    if (results.getNumRows() < (int) state.range (0) * 9 / 10)
    {
        state.SkipWithError ("the catalogue answered fewer rows");
        return;
    }

    {
        FileList list (results);
        list.setBounds (0, 0, listWidth, listHeight);
        juce::Image image (juce::Image::ARGB, listWidth, listHeight, true);
        scrollAndPaint (state, list, image);
    }

    model.reset();
}

/** As many rows, each a name of the catalogue's kind painted by the list box itself. */
class NameRows final : public juce::ListBoxModel
{
public:
    explicit NameRows (int count)
    {
        for (int i = 0; i < count; ++i)
            names.add ("sample " + juce::String (i) + ".wav");
    }

    int getNumRows() override { return names.size(); }

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override
    {
        g.fillAll (selected ? juce::Colours::steelblue : juce::Colours::darkgrey);
        g.setColour (juce::Colours::white);
        g.drawText (names[row], height, 0, width - 2 * height, height, juce::Justification::centredLeft, true);
    }

private:
    juce::StringArray names;
};

void ListScrollStep_Reference (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    NameRows rows ((int) state.range (0));
    juce::ListBox list ("reference", &rows);
    list.setRowHeight (24);
    list.setBounds (0, 0, listWidth, listHeight);
    list.updateContent();
    juce::Image image (juce::Image::ARGB, listWidth, listHeight, true);
    scrollAndPaint (state, list, image);
}

class BenchItem final : public AudioItem
{
public:
    explicit BenchItem (const juce::String& name)
        : AudioItem (name)
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
};

class BenchList final : public TypedAudioItemList<BenchItem>
{
public:
    std::unique_ptr<AudioItem> newItem (const juce::XmlElement*) override { return std::make_unique<BenchItem> ("new"); }
};

/** Item rows in a list, with what each step of their view runs: the step and the paint. */
struct ItemRows
{
    explicit ItemRows (int count)
    {
        EditorLayer::install();

        for (int i = 0; i < count; ++i)
            (new BenchItem ("item " + juce::String (i)))->moveToList (&list, -1, nullptr);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    BenchList list;
};

void ViewPortScrollStep_Ours (benchmark::State& state)
{
    ItemRows rows ((int) state.range (0));
    auto view = std::make_unique<ListCompViewPort> (&rows.list, 0);
    view->setBounds (0, 0, listWidth, listHeight);
    view->handleAsyncUpdate();
    auto& navigator = view->getVerticalBar().getNavigator();
    navigator.handleUpdateNowIfNeeded();
    juce::Image image (juce::Image::ARGB, listWidth, listHeight, true);
    double position = 0.0;

    for (auto _ : state)
    {
        position = position > 0.9 ? 0.0 : position + 0.01;
        view->setScrollY (position);

        // What one message-loop turn then runs: the navigators' coalesced updates, then the paint.
        navigator.handleUpdateNowIfNeeded();
        view->getHorizontalBar().getNavigator().handleUpdateNowIfNeeded();
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        view->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (listWidth / 2, listHeight / 2));
    }

    view.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

void ViewPortScrollStep_Reference (benchmark::State& state)
{
    ItemRows rows ((int) state.range (0));
    juce::Viewport view;
    auto* content = new ListComp (&rows.list, 0);
    content->refresh();
    view.setViewedComponent (content, true);
    view.setBounds (0, 0, listWidth, listHeight);
    content->setSize (listWidth - view.getScrollBarThickness(), content->getHeight());
    juce::Image image (juce::Image::ARGB, listWidth, listHeight, true);
    double position = 0.0;

    for (auto _ : state)
    {
        position = position > 0.9 ? 0.0 : position + 0.01;
        view.setViewPositionProportionately (0.0, position);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        view.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (listWidth / 2, listHeight / 2));
    }

    view.setViewedComponent (nullptr, true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}
} // namespace

BENCHMARK (ListScrollStep_Ours)->Arg (SyntheticCatalogue::numFiles)->Unit (benchmark::kMillisecond);
BENCHMARK (ListScrollStep_Reference)->Arg (SyntheticCatalogue::numFiles)->Unit (benchmark::kMillisecond);
BENCHMARK (ViewPortScrollStep_Ours)->Arg (500)->Unit (benchmark::kMillisecond);
BENCHMARK (ViewPortScrollStep_Reference)->Arg (500)->Unit (benchmark::kMillisecond);
