#pragma once
// Copies of the live catalogue that stay whole while the program writes to it.

#include <filesystem>
#include <functional>

#include "lib/result.h"

namespace tw::backups {

// Copies the catalogue file byte for byte to `dest` and, when the catalogue's journal is
// not empty, the journal to `dest`-wal (a stale `dest`-wal is removed otherwise).
//
// The copy is taken while this routine holds the catalogue's write lock through a
// connection of its own: no writer can append to the journal or restart it meanwhile, and
// a checkpoint can only fold frames that the journal copy carries as well, so the copy
// opens to the state the catalogue had at that moment. A file that SQLite can't open as a
// database (nobody can be writing it) is copied as it is. Busy waits up to 5 s. On failure
// nothing is left under `dest`'s name that could pass for a whole copy.
Status copy_catalog(const std::filesystem::path& catalog, const std::filesystem::path& dest);

// Test seam: runs after the catalogue file is copied and before its journal is, the moment
// at which another connection's write or checkpoint would tear an unguarded copy.
void set_between_files_hook_for_testing(std::function<void()> hook);

// Writes the catalogue's current state as one self-contained database file at `dest`
// (SQLite's online backup, in one read transaction), replacing a file there. A file that
// SQLite can't read as a database is copied byte for byte instead.
Status export_catalog(const std::filesystem::path& catalog, const std::filesystem::path& dest);

}  // namespace tw::backups
