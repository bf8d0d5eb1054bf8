#include "framework/model/TrashList.h"

TrashList::~TrashList() = default;
