// The process-wide allocation count sees every form of operator new, including those the standard library makes.

#include "platform/core/allocation_count.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace lb {
namespace {

TEST(AllocationCount, CountsEveryFormOfNew) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator replaces ours";
#endif
  // An alignment of 64 is above what plain operator new guarantees on common platforms, so
  // make_unique has to use the aligned form.
  struct alignas(64) Wide {
    char bytes[64];
  };
  const size_t before = AllocationCount();
  auto plain = std::make_unique<int>(1);
  auto array = std::make_unique<int[]>(8);
  std::unique_ptr<int> nothrow(new (std::nothrow) int(2));
  auto aligned = std::make_unique<Wide>();
  EXPECT_EQ(AllocationCount() - before, 4u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned.get()) % 64, 0u);

  std::vector<int> grown;
  // A new baseline leaves out the allocations above. Reserving makes one, and 200 characters are
  // too many for the string's inline buffer, which makes the second.
  const size_t beforeVector = AllocationCount();
  grown.reserve(100);
  std::string longText(200, 'x');
  EXPECT_EQ(AllocationCount() - beforeVector, 2u) << "containers allocate through the same operator new";
}

}  // namespace
}  // namespace lb
