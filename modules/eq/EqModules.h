#pragma once
#include "modules/eq/CobaltEQ.h"
#include "modules/eq/LucidEQ.h"
#include "modules/eq/LucidHLP.h"
#include "modules/eq/SurgeHLP.h"
