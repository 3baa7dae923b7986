#pragma once
// What the backup commands need of the rest of the host, in one replaceable place.

#include "backups/operations.h"

namespace tw::backups {

struct HostSeams {
  // Run by restore_backup right before it swaps the catalogue file: closes every pool of
  // the process-wide database bridge, so no connection folds an old journal into the
  // restored file. Tests that hold the catalogue through connections of their own put a
  // step here that closes those.
  CloseCatalog close_catalog;
  // Shows a folder in the system's file explorer: the shell's `open_in_explorer`. Until
  // the host wires it, reveal_backups answers that the explorer can't be opened.
  OpenInExplorer open_in_explorer;
};

// The process-wide seams the commands use; set them before the first command runs.
HostSeams& host_seams();

}  // namespace tw::backups
