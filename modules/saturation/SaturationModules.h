#pragma once
#include "modules/saturation/GritModule.h"
#include "modules/saturation/PeakformModule.h"
#include "modules/saturation/SurgeGritModule.h"
