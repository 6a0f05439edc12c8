#pragma once
#include "modules/preamps/PreampModule.h"
