// A test fixture that runs each test once for each kernel set, skipped where the processor lacks
// the set, and restores the set the program started with.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "render/VectorKernel.h"

class EachKernelSet : public testing::TestWithParam<KernelSet> {
 protected:
  void SetUp() override {
    if (!KernelSetSupported(GetParam())) {
      GTEST_SKIP() << "this processor does not run " << KernelSetName(GetParam());
    }
    ASSERT_TRUE(UseKernelSet(GetParam()));
  }
  void TearDown() override { UseKernelSet(m_started); }

 private:
  KernelSet m_started = ActiveKernelSet();
};

inline constexpr KernelSet kEveryKernelSet[] = {KernelSet::kBaseline, KernelSet::kAvx2,
                                                KernelSet::kAvx512};

inline std::string KernelSetTestName(const testing::TestParamInfo<KernelSet>& info) {
  return KernelSetName(info.param);
}
