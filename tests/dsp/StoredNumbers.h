#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

// Checks the conversion of stored numbers to a kind: each number gives the kind listed, or
// nothing where the list says nothing.
template <typename Kind>
void ExpectStoredNumbers(std::optional<Kind> (*fromInt)(int),
                         std::initializer_list<std::pair<int, std::optional<std::type_identity_t<Kind>>>> cases) {
  for (const auto& [number, kind] : cases) EXPECT_EQ(fromInt(number), kind) << number;
}
