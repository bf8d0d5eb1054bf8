/*
 * Empties weak references to a curve source when it is destroyed.
 */
#include "modules/eq/GraphClientSource.h"

GraphClientSource::~GraphClientSource()
{
    masterReference.clear();
}
