#pragma once
// The binding a strip library is built for, chosen by its compile definition: a product's source
// is the same in every deliverable, only the class it derives from differs. Both strips take it
// from here, so one translation unit may see both.
#if defined(QUILL_BINDING_VST3)
#include "bindings/vst3/IPlugVST3.h"
using StripBinding = IPlugVST3;
#elif defined(QUILL_BINDING_AAX)
#include "bindings/aax/IPlugAAX.h"
using StripBinding = IPlugAAX;
#else
#error "A strip is built for one binding: define QUILL_BINDING_VST3 or QUILL_BINDING_AAX"
#endif
