#pragma once
// The binding a Braid library is built for (the strips' shared choice).
#include "products/shared/StripBinding.h"

using BraidBinding = StripBinding;
