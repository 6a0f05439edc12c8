#pragma once
// The binding an Ostra library is built for (the strips' shared choice).
#include "products/shared/StripBinding.h"

using OstraBinding = StripBinding;
