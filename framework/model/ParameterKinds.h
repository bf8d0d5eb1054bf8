#pragma once

// Every parameter kind.
#include "framework/model/DBParameter.h"
#include "framework/model/OnOffParameter.h"
#include "framework/model/PanParameter.h"
#include "framework/model/PercentageParameter.h"
#include "framework/model/RatioParameter.h"
#include "framework/model/SteppedParameter.h"
#include "framework/model/TargetChannelParameter.h"
#include "framework/model/TunParameter.h"
