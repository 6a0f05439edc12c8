#pragma once
#include "modules/core/PassThroughModules.h"
#include "modules/dynamics/LucidCompressor.h"
#include "modules/dynamics/LucidGate.h"
#include "modules/dynamics/LuminaModule.h"
#include "modules/dynamics/Vexa.h"
#include "modules/dynamics/Vexo.h"
#include "modules/dynamics/VoltraModule.h"
