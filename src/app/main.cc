// The process entry: hands over to run.
//
// The test build (tunewell-automation, compiled with TW_ALLOW_AUTOMATION) lets
// WebKitWebDriver drive the program, or, given --report-first-paint, reports the
// interface's first paint for the start-up benchmark. The shipped program reads no command
// line and never allows automation.

#include "app/app.h"

#ifdef TW_ALLOW_AUTOMATION
#include <cstdlib>
#include <cstring>

#include "lib/version.h"
#include "platform/gtk/automation.h"

int main(int argc, char** argv) {
  tw::app::TestHooks test;
  // The test build never asks the maker's update service: a local one when the checks name
  // it, else a loopback address where nothing answers.
  const char* service = std::getenv("TUNEWELL_TEST_UPDATE_SERVICE");
  test.update_service = service && *service ? service : "http://127.0.0.1:9";
  if (const char* key = std::getenv("TUNEWELL_TEST_UPDATE_PUBKEY")) test.update_pubkey = key;
  const bool probe = argc > 1 && std::strcmp(argv[1], "--report-first-paint") == 0;
  if (probe) {
    test.main_view_created = tw::gtk::install_first_paint_probe;
  } else {
    test.views_controlled_by_automation = true;
    test.host_built = [](tw::gtk::WebHost& host) {
      tw::gtk::allow_automation(host, tw::kProductName, tw::kVersion);
    };
  }
  tw::app::run(test);
}
#else
int main() { tw::app::run(); }
#endif
