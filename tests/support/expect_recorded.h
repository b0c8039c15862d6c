// Compares what the recording GL fake holds, call by call, with an expected
// list; arguments exactly, since every argument reaches GL widened from the
// value the code computed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gl_recorder.h"

struct ExpectedCall {
  GlFunction function;
  std::vector<double> args;
};

inline void expectRecorded(const std::vector<ExpectedCall>& expected) {
  ASSERT_EQ(gl_recorder::dropped(), 0u);
  const std::size_t shared = std::min(expected.size(), gl_recorder::size());
  for (std::size_t i = 0; i < shared; ++i) {
    const GlCall& actual = gl_recorder::call(i);
    SCOPED_TRACE(testing::Message() << "call " << i << ": " << gl_recorder::describe(i));
    ASSERT_STREQ(glFunctionName(actual.function), glFunctionName(expected[i].function));
    ASSERT_EQ(actual.argCount, static_cast<int>(expected[i].args.size()));
    for (int a = 0; a < actual.argCount; ++a) {
      EXPECT_EQ(actual.args[a], expected[i].args[a]) << "argument " << a;
    }
  }
  EXPECT_EQ(gl_recorder::size(), expected.size());
}
