// The fixture of the member-level ingress tests: one extension object per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ext/oxTarvoExt.hxx"
#include "tests/ingress/IngressTestSupport.hxx"

namespace ingress_test {

// Owns one extension object, created as the platform creates it.
class IngressTest : public ::testing::Test {
  protected:
    IngressTest() {
        testing::internal::CaptureStdout();
        ext.reset(static_cast<oxTarvoExt*>(newExternHdl(nullptr)));
        testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<oxTarvoExt> ext;
};

}  // namespace ingress_test
