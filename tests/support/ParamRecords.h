#pragma once
// The parameter records a host reads from a controller. Hosts read a record once, when the
// plug-in is added, and keep all of it but its texts (title, short title, units).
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

} // namespace quilltest
