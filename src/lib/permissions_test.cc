/*
 * Pins the permission table from three sides: its size by facility, who may use its entries, and
 * what stays outside it. The first two tests walk permitted_operations() itself, while the third
 * puts hand-picked pairs to permitted(). A change to the table therefore needs the counts here
 * changed with it.
 */
#include "lib/permissions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tw {
namespace {

TEST(Permissions, OneSetOf109OperationsByFamily) {
  // The numbers add up to the total checked below: 8+3+4+5+22+2+8+1+4+12+5+35 = 109.
  const std::map<std::string_view, std::size_t> expected = {
      {"app", 8},  {"dialog", 3}, {"event", 4}, {"image", 5},  {"menu", 22},    {"opener", 2},
      {"path", 8}, {"resources", 1}, {"sql", 4}, {"tray", 12}, {"webview", 5}, {"window", 35},
  };
  std::size_t total = 0;
  std::map<std::string_view, std::size_t> counted;
  for (const auto& family : permitted_operations()) {
    // The set drops repeats, so a size below the vector's means a name is listed twice, which the
    // counts alone could hide.
    const std::set<std::string_view> unique(family.operations.begin(), family.operations.end());
    EXPECT_EQ(unique.size(), family.operations.size()) << family.facility << " repeats an operation";
    counted[family.facility] = family.operations.size();
    total += family.operations.size();
  }
  // Comparing whole maps also catches a facility that was added, renamed or dropped.
  EXPECT_EQ(counted, expected);
  EXPECT_EQ(total, 109u);
}

TEST(Permissions, EveryOperationIsAllowedForTheMainAndSideWindowsOnly) {
  for (const auto& family : permitted_operations()) {
    for (auto op : family.operations) {
      EXPECT_TRUE(permitted("main", family.facility, op)) << family.facility << "|" << op;
      EXPECT_TRUE(permitted("side", family.facility, op)) << family.facility << "|" << op;
      // Another name, an empty one, a changed letter case and a trailing blank show that the
      // window name is matched exactly.
      for (std::string_view other : {"third", "", "Main", "main "}) {
        EXPECT_FALSE(permitted(other, family.facility, op)) << other << " " << family.facility << "|" << op;
      }
    }
  }
}

TEST(Permissions, OperationsOutsideTheSetAreRefused) {
  // "set_title" exists for "tray" and "close" for several facilities, so refusing them under
  // "window" and "nosuch" shows that the pair counts, not the operation alone.
  struct Case {
    std::string_view facility, operation;
  } refused[] = {
      {"updater", "check"},       {"updater", "download_and_install"}, {"log", "log"},
      {"window", "set_title"},    {"window", "set_size"},              {"window", "maximize"},
      {"window", "unmaximize"},   {"window", "hide"},                  {"window", "destroy"},
      {"webview", "set_webview_zoom"}, {"webview", "clear_all_browsing_data"}, {"webview", "webview_close"},
      {"app", "app_hide"},        {"app", "set_app_theme"},            {"sql", "drop"},
      {"opener", "open_path"},    {"nosuch", "close"},                 {"sql", ""},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(permitted("main", c.facility, c.operation)) << c.facility << "|" << c.operation;
  }
}

}  // namespace
}  // namespace tw
