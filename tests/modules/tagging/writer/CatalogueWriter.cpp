// A small program on the catalogue's own API that writes tags and ratings into one catalogue for a
// while, as a second instrument would beside the first. Every write the API reports done is printed
// ("link <file> <tag> <0|1>", "rate <file> <rating>"), so a test can compare the file with them.
//
//     tagging_writer <catalogue> <seconds> <first file id> <number of files> <seed>

#include "framework/model/DialogService.h"
#include "modules/tagging/Ostrima.h"

#include <iostream>
#include <map>

namespace
{
/** Refusals are expected here (the other writer holds the file now and then): counted, not shown. */
class QuietDialogs final : public DialogService
{
public:
    int showMenu (juce::PopupMenu&, const juce::PopupMenu::Options&) override { return 0; }
    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    bool askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override { ++refusals; }

    int refusals = 0;
};

struct SilentLog final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 6)
    {
        std::cerr << "usage: tagging_writer <catalogue> <seconds> <first file id> <number of files> <seed>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    QuietDialogs dialogs;
    DialogService::setCurrent (&dialogs);
    SilentLog log;
    juce::Logger::setCurrentLogger (&log);

    const juce::String path (argv[1]);
    const double seconds = juce::String (argv[2]).getDoubleValue();
    const int firstFile = juce::String (argv[3]).getIntValue();
    const int numFiles = juce::String (argv[4]).getIntValue();
    juce::Random random (juce::String (argv[5]).getLargeIntValue());

    int done = 0;

    {
        Ostrima model (path);

        // Started beside the other writer, the catalogue may be held at this moment: the model tries
        // it again by itself, as an instrument's would.
        for (const auto giveUp = juce::Time::getMillisecondCounterHiRes() + 30000.0;
             model.getDatabase()->getFilePath() != path && juce::Time::getMillisecondCounterHiRes() < giveUp;)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (model.getDatabase()->getFilePath() != path)
        {
            std::cerr << "the catalogue did not open: " << model.getCatalogueProblem() << "\n";
            DialogService::setCurrent (nullptr);
            juce::Logger::setCurrentLogger (nullptr);
            return 1;
        }

        std::map<std::pair<int, int>, bool> linked;
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

        for (int round = 0; juce::Time::getMillisecondCounterHiRes() < end; ++round)
        {
            const int file = firstFile + random.nextInt (numFiles);

            if (random.nextBool())
            {
                const int tag = 1 + random.nextInt (5);
                auto& isLinked = linked[{ file, tag }];
                const bool ok = isLinked ? model.removeTagFromFiles ({ file }, tag) : model.addTagToFiles ({ file }, tag);

                if (ok)
                {
                    isLinked = ! isLinked;
                    std::cout << "link " << file << " " << tag << " " << (isLinked ? 1 : 0) << "\n";
                    ++done;
                }
            }
            else
            {
                // Steps of 1/1024 are exact in binary, so the file's text of a rating reads back exactly.
                const double rating = random.nextInt (1025) / 1024.0;
                TaggedItem item (&model, file, "WAV file", 0.0);

                if (model.setQuality ({ &item }, rating))
                {
                    std::cout << "rate " << file << " " << juce::String (rating, 10) << "\n";
                    ++done;
                }
            }

            // Searches and counts run beside the writes, as they do in the browser.
            if (round % 16 == 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
    }

    std::cout << "end " << done << " " << dialogs.refusals << std::endl;
    DialogService::setCurrent (nullptr);
    juce::Logger::setCurrentLogger (nullptr);
    return 0;
}
