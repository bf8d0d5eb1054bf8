// What one scroll step of a list's scroll view costs over 500 item rows: the step, the view's layout and
// the navigator's fresh miniature of the whole content, against one snapshot of the same content.

#include "framework/gui/frame/EditorLayer.h"
#include "framework/gui/lists/ListCompViewPort.h"
#include "framework/model/TypedAudioItemList.h"

#include <benchmark/benchmark.h>

namespace
{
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

/** 500 rows in a vertical view 300 by 400, laid out once. */
struct ListScene
{
    ListScene()
    {
        EditorLayer::install();

        for (int i = 0; i < 500; ++i)
            (new BenchItem ("item " + juce::String (i)))->moveToList (&list, -1, nullptr);

        view = std::make_unique<ListCompViewPort> (&list, 0);
        view->setBounds (0, 0, 300, 400);
        view->handleAsyncUpdate();
    }

    ~ListScene()
    {
        view.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    BenchList list;
    std::unique_ptr<ListCompViewPort> view;
};

void ListScrollStep_Ours (benchmark::State& state)
{
    ListScene scene;
    auto& view = *scene.view;
    auto& navigator = view.getVerticalBar().getNavigator();
    auto& hidden = view.getHorizontalBar().getNavigator();
    double position = 0.0;

    for (auto _ : state)
    {
        position = position > 0.9 ? 0.0 : position + 0.01;
        view.setScrollY (position);

        // What one message-loop turn then runs: the navigators' coalesced updates.
        navigator.handleUpdateNowIfNeeded();
        hidden.handleUpdateNowIfNeeded();
        benchmark::DoNotOptimize (navigator.getSnapshot().getWidth());
    }
}

void ListScrollStep_Reference (benchmark::State& state)
{
    ListScene scene;
    auto* content = scene.view->getContent();

    for (auto _ : state)
    {
        auto image = content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getWidth());
    }
}
} // namespace

BENCHMARK (ListScrollStep_Ours)->Unit (benchmark::kMillisecond);
BENCHMARK (ListScrollStep_Reference)->Unit (benchmark::kMillisecond);
