#pragma once
// The parameter records a host reads from a controller. Hosts read a record once, when the
// plug-in is added, and keep all of it but its texts (title, short title, units), and those that
// work in plain values keep the plain range they read then too.
#include <gtest/gtest.h>

#include <vector>

#include "sdk/vst3/IEditController.h"
#include "sdk/vst3/String16.h"

namespace quilltest {

inline std::vector<vst3::ParameterInfo> ParamRecords(vst3::IEditController* controller) {
  std::vector<vst3::ParameterInfo> rows;
  for (vst3::int32 i = 0; i < controller->getParameterCount(); ++i) {
    vst3::ParameterInfo info{};
    if (controller->getParameterInfo(i, info) == vst3::kResultOk) rows.push_back(info);
  }
  return rows;
}

// Every record of `now` as in `first` but for its texts.
inline void ExpectKeptButTexts(const std::vector<vst3::ParameterInfo>& first,
                               const std::vector<vst3::ParameterInfo>& now) {
  ASSERT_EQ(now.size(), first.size());
  for (size_t i = 0; i < now.size(); ++i) {
    const vst3::ParameterInfo &a = first[i], &b = now[i];
    EXPECT_TRUE(a.id == b.id && a.flags == b.flags && a.stepCount == b.stepCount &&
                a.defaultNormalizedValue == b.defaultNormalizedValue && a.unitId == b.unitId)
        << "the record of parameter " << a.id << " (\"" << vst3::ToUtf8(b.title) << "\") changed: flags " << a.flags
        << " -> " << b.flags << ", steps " << a.stepCount << " -> " << b.stepCount << ", default "
        << a.defaultNormalizedValue << " -> " << b.defaultNormalizedValue << ", unit " << a.unitId << " -> "
        << b.unitId;
  }
}

// What a host working in plain values reads once of a record and keeps for the plug-in's life:
// the plain range (normalizedParamToPlain of 0 and 1) and the plain default.
struct PlainRange {
  vst3::ParamID id;
  double low, high, byDefault;
  bool operator==(const PlainRange&) const = default;
};

inline std::vector<PlainRange> PlainRanges(vst3::IEditController* controller,
                                           const std::vector<vst3::ParameterInfo>& records) {
  std::vector<PlainRange> rows;
  for (const vst3::ParameterInfo& r : records)
    rows.push_back({r.id, controller->normalizedParamToPlain(r.id, 0.0), controller->normalizedParamToPlain(r.id, 1.0),
                    controller->normalizedParamToPlain(r.id, r.defaultNormalizedValue)});
  return rows;
}

inline void ExpectSamePlainRanges(const std::vector<PlainRange>& first, const std::vector<PlainRange>& now) {
  ASSERT_EQ(now.size(), first.size());
  for (size_t i = 0; i < now.size(); ++i) {
    const PlainRange &a = first[i], &b = now[i];
    EXPECT_TRUE(a == b)
        << "the plain range of parameter " << a.id << " changed: " << a.low << ".." << a.high << " (default "
        << a.byDefault << ") -> " << b.low << ".." << b.high << " (default " << b.byDefault << ")";
  }
}

} // namespace quilltest
