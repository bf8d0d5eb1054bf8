#pragma once

// The filter-design library:
//  - Biquad.h: second-order sections, pole/zero layouts and cascades with their responses
//  - DirectFormI.h: the histories that run samples and stereo frames through a cascade
//  - ParamInfo.h: the self-description of a design parameter
//  - Filter.h, FilterDesign.h: the filter interface and the steady and smoothed designs over a design class
//  - Butterworth.h: the analog prototype, the bilinear mappings and the low and high pass designs
//  - RBJ.h: the Audio EQ Cookbook shelves, peaking EQ, band pass and notch

#include "framework/dsp/filters/Biquad.h"
#include "framework/dsp/filters/Butterworth.h"
#include "framework/dsp/filters/DirectFormI.h"
#include "framework/dsp/filters/Filter.h"
#include "framework/dsp/filters/FilterDesign.h"
#include "framework/dsp/filters/ParamInfo.h"
#include "framework/dsp/filters/RBJ.h"
