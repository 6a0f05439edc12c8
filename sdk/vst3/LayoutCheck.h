#pragma once
#include <cstddef>

// Layout checks written next to each record a host shares with us: a size or a field offset that
// drifts from the Linux layout stops the build of every module that includes the record.
#define QUILL_VST3_SIZE(Type, bytes) static_assert(sizeof(Type) == (bytes), "sizeof " #Type " must be " #bytes)
#define QUILL_VST3_OFFSET(Type, field, byte) \
  static_assert(offsetof(Type, field) == (byte), #Type "." #field " must sit at byte " #byte)

// A size or offset that differs between the two Linux layouts: x86-64, and i386, whose natural
// alignment puts 8-byte members on 4 bytes and whose pointers take 4.
#if defined(__x86_64__)
#define QUILL_VST3_BY_ARCH(x86_64, i386) (x86_64)
#elif defined(__i386__)
#define QUILL_VST3_BY_ARCH(x86_64, i386) (i386)
#else
#error "the records are checked for x86-64 and i386 only"
#endif
