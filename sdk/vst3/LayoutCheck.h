#pragma once
#include <cstddef>

// Layout checks written next to each record a host shares with us: a size or a field offset that
// drifts from the Linux x86-64 layout stops the build of every module that includes the record.
#define QUILL_VST3_SIZE(Type, bytes) static_assert(sizeof(Type) == (bytes), "sizeof " #Type " must be " #bytes)
#define QUILL_VST3_OFFSET(Type, field, byte) \
  static_assert(offsetof(Type, field) == (byte), #Type "." #field " must sit at byte " #byte)
