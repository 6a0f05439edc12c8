#pragma once
#include "framework/plug/ByteBuffer.h"

// A ByteBuffer of object pointers. Out-of-range indexes read as nullptr.
template <typename T>
class PointerList {
public:
  int Count() const { return bytes_.Size() / static_cast<int>(sizeof(T*)); }
  T* Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    T* p = nullptr;
    bytes_.GetValue(p, static_cast<int64_t>(index) * static_cast<int64_t>(sizeof(T*)));
    return p;
  }
  T* operator[](int index) const { return Get(index); }

  // Appends; returns false when the list could not grow.
  bool Add(T* p) { return bytes_.PutValue(p); }
  // Inserts before index (clamped to 0..Count()).
  bool Insert(int index, T* p) {
    const int n = Count();
    if (index < 0) index = 0;
    if (index > n) index = n;
    if (!Add(p)) return false;
    T** items = Items();
    for (int i = n; i > index; --i) items[i] = items[i - 1];
    items[index] = p;
    return true;
  }
  // Removes the entry (the object is not deleted); later entries move up.
  void Remove(int index) {
    const int n = Count();
    if (index < 0 || index >= n) return;
    T** items = Items();
    for (int i = index; i + 1 < n; ++i) items[i] = items[i + 1];
    bytes_.Resize((n - 1) * static_cast<int>(sizeof(T*)));
  }
  int Find(const T* p) const {
    for (int i = 0; i < Count(); ++i)
      if (Get(i) == p) return i;
    return -1;
  }
  // From the last entry to the first: deletes each object (through destroy when given)
  // when asked, then empties the list.
  void DeleteAll(bool deleteObjects, void (*destroy)(T*) = nullptr) {
    for (int i = Count() - 1; i >= 0; --i) {
      T* p = Get(i);
      bytes_.Resize(i * static_cast<int>(sizeof(T*)));
      if (deleteObjects && p) {
        if (destroy) destroy(p);
        else delete p;
      }
    }
    bytes_.Resize(0, true);
  }

private:
  T** Items() { return reinterpret_cast<T**>(bytes_.Data()); }
  ByteBuffer bytes_;
};
