/*
 * Tests a result that holds either a value or a failure, and the helpers that compute with
 * results. They catch what a body throws, and skip the body when an operand has failed.
 */
#include <stdexcept>

#include <quenfold/DataTables/_ResultType.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold::test {
namespace {

using Result = _ResultType<int>;

TEST(ResultType, KeepsWhatABodyReturnsOrThrows) {
  const Result failed = Result::error(QuenfoldError::io("Gone."));
  EXPECT_EQ(binaryDo(Result::value(5), Result::value(3), std::minus()).get(), 2);
  // A result returned by the body is taken over, not nested.
  EXPECT_EQ(nullaryDo([&] { return failed; }).failure(), failed.failure());
  EXPECT_TRUE(nullaryDo([] {}).ifValid());

  const Result thrown = nullaryDo([]() -> int { throw std::out_of_range("Too far."); });
  // The exception comes out with its own type; only the holder turns it into a `QuenfoldError`.
  EXPECT_THROW(thrown.get(), std::out_of_range);
  EXPECT_EQ(_ResultHolder(thrown).error()->reason(), "Too far.");
  EXPECT_EQ(_ResultHolder(failed).error()->kind(), QuenfoldError::Kind::io);
}

TEST(ResultType, PassesTheFirstErrorOnWithoutRunningTheBody) {
  const Result first = Result::error(QuenfoldError::type("First."));
  const Result second = Result::error(QuenfoldError::type("Second."));
  // Variadic, to fit one operand or two. Its 0 differs from the fallback -1 below.
  const auto never = [](auto...) {
    ADD_FAILURE() << "The body ran.";
    return 0;
  };
  EXPECT_EQ(unaryDo(first, never).failure(), first.failure());
  EXPECT_EQ(binaryDo(first, second, never).failure(), first.failure());
  EXPECT_EQ(binaryDo(Result::value(1), second, never).failure(), second.failure());
  // With a fallback the error is dropped and a plain value returned.
  EXPECT_EQ(unaryDo(first, -1, never), -1);
  EXPECT_EQ(binaryDo(Result::value(1), second, -1, never), -1);
}

}  // namespace
}  // namespace quenfold::test
