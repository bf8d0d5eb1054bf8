/*
 * Nulls the weak references to a filter before its base classes are destroyed.
 */
#include "framework/model/ListItemFilter.h"

ListItemFilter::~ListItemFilter()
{
    masterReference.clear();
}
