#include "modules/eq/EQSceneSwitches.h"

EQSceneSwitches::EQSceneSwitches() = default;
EQSceneSwitches::~EQSceneSwitches() = default;

bool EQSceneSwitches::isProcessed (int) const { return true; }
bool EQSceneSwitches::isViewed (int) const { return true; }
int EQSceneSwitches::getListenChannelForNewBand() const { return 0; }
void EQSceneSwitches::renderListenChannel (juce::AudioBuffer<float>&) const noexcept {}
void EQSceneSwitches::writeXml (juce::XmlElement&, int) const {}
void EQSceneSwitches::readXml (const juce::XmlElement&, int, VraktHistory*) {}
