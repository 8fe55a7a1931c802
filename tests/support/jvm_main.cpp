#include <gtest/gtest.h>

namespace zortest {
void startJvm(const char* classPath);
}

// One JVM per test process: a second JNI_CreateJavaVM in a process fails.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // A forked death-test child that calls into the VM can deadlock there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  zortest::startJvm(ZOR_TEST_CLASSPATH);
  return RUN_ALL_TESTS();
}
