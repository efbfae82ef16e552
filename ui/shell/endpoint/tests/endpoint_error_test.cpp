/*
 * Pins the fixed text of each endpoint error code and the two mappings into codes. An error
 * reply's class keeps its own code. Among open failures, only not_found and denied keep a distinct
 * code, and every other failure becomes refused.
 */
#include "endpoint/endpoint_error.hpp"
#include "endpoint/pipe_open.hpp"

#include <gtest/gtest.h>

namespace larkspire::endpoint {
namespace {

TEST(EndpointErrorText, EachCodeHasItsFixedText) {
  EXPECT_EQ(error_text(EndpointError::no_endpoint), "no-endpoint");
  EXPECT_EQ(error_text(EndpointError::refused), "refused");
  EXPECT_EQ(error_text(EndpointError::denied), "denied");
  EXPECT_EQ(error_text(EndpointError::incompatible), "incompatible");
  EXPECT_EQ(error_text(EndpointError::unidentified), "unidentified");
}

TEST(EndpointErrorText, ErrorClassesMapToTheirOwnCodes) {
  EXPECT_EQ(error_of_class(contract::ErrorClass::denied), EndpointError::denied);
  EXPECT_EQ(error_of_class(contract::ErrorClass::unidentified), EndpointError::unidentified);
  EXPECT_EQ(error_of_class(contract::ErrorClass::incompatible), EndpointError::incompatible);
}

TEST(EndpointErrorText, OpenFailuresMapToCodes) {
  using platform::PipeOpenFailure;
  EXPECT_EQ(error_of_open_failure(PipeOpenFailure::not_found), EndpointError::no_endpoint);
  EXPECT_EQ(error_of_open_failure(PipeOpenFailure::denied), EndpointError::denied);
  // The control open handles busy itself and returns refused after its retries, so this row covers
  // a busy status pipe.
  EXPECT_EQ(error_of_open_failure(PipeOpenFailure::busy), EndpointError::refused);
  EXPECT_EQ(error_of_open_failure(PipeOpenFailure::untrusted), EndpointError::refused);
  EXPECT_EQ(error_of_open_failure(PipeOpenFailure::other), EndpointError::refused);
}

} // namespace
} // namespace larkspire::endpoint
