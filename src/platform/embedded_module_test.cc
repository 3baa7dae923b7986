/*
 * Loads an embedded module, calls the function at the address it gets back, and checks that
 * failures name the module.
 */
#include "platform/embedded_module.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/embedded.h"

namespace tw {
extern const EmbeddedFile kTestModule[];
}

namespace tw::platform {
namespace {

using Answer = int (*)();

TEST(EmbeddedModule, LoadsFromTheProgramsOwnBytes) {
  const EmbeddedFile& module = kTestModule[0];
  auto entry = load_embedded_module("test-module", module.data, module.size, "tw_test_module_answer");
  ASSERT_TRUE(entry.ok()) << entry.error();
  EXPECT_EQ(reinterpret_cast<Answer>(*entry)(), 42);
  // A second load of the same image answers the same working entry.
  auto again = load_embedded_module("test-module", module.data, module.size, "tw_test_module_answer");
  // ASSERT leaves the test here on failure, so the dereference below never touches a failed
  // result.
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(reinterpret_cast<Answer>(*again)(), 42);
}

TEST(EmbeddedModule, ABadImageOrAMissingEntryIsASentence) {
  const EmbeddedFile& module = kTestModule[0];
  // The image itself is good, so this failure comes from the symbol lookup after a successful
  // load.
  auto missing = load_embedded_module("test-module", module.data, module.size, "no_such_entry");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("test-module"), std::string::npos) << missing.error();

  const std::string garbage = "this is not a shared object";
  // These 27 bytes can be written to the memory file like any others; it is the loader that
  // refuses them, for want of an ELF header.
  auto bad = load_embedded_module("garbage", reinterpret_cast<const unsigned char*>(garbage.data()), garbage.size(),
                                  "tw_test_module_answer");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("garbage"), std::string::npos) << bad.error();
}

}  // namespace
}  // namespace tw::platform
