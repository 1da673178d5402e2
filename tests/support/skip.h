#pragma once
// A test that cannot run for a missing package skips, except under CI=true,
// where every test must run: there it fails and names the package.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool InContinuousIntegration() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

#define SKIP_FOR_PACKAGE(package, what)                                                                    \
  do {                                                                                                     \
    if (InContinuousIntegration()) FAIL() << what << " is missing: install " << package << " (make deps)"; \
    GTEST_SKIP() << what << " is missing (apt-get install " << package << ")";                             \
  } while (0)
