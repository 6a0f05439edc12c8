#pragma once
// The binding a Braid library is built for, chosen by its compile definition: the product's
// source is the same in every deliverable, only the class it derives from differs.
#if defined(QUILL_BINDING_VST3)
#include "bindings/vst3/IPlugVST3.h"
using BraidBinding = IPlugVST3;
#elif defined(QUILL_BINDING_AAX)
#include "bindings/aax/IPlugAAX.h"
using BraidBinding = IPlugAAX;
#else
#error "Braid is built for one binding: define QUILL_BINDING_VST3 or QUILL_BINDING_AAX"
#endif
