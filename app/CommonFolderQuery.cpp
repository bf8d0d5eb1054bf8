// `vrakt_folders`: prints the common maker folder the plug-in reads, by the plug-in's own rule, so
// that `make install` puts the shared data exactly there.

#include "framework/model/MakerFolders.h"

#include <iostream>

int main()
{
    std::cout << getCommonVraktFolder().getFullPathName() << std::endl;
    return 0;
}
