// The other characters' walkthroughs are written from walkthrough.play by tests/make-walkthrough-variants; a
// change to the walkthrough that was not carried over to them fails here rather than going untested.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

TEST(WalkthroughVariants, AreWhatTheScriptWritesFromTheWalkthrough) {
  std::string command = "python3 '" MARKETDAY_TEST_DATA "/make-walkthrough-variants' --check 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "run tests/make-walkthrough-variants after changing walkthrough.play";
}
