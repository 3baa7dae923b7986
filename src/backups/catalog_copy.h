#pragma once
// Copies of the live catalogue that stay whole while the program writes to it.

#include <filesystem>
#include <functional>

#include "lib/result.h"

namespace tw::backups {

// Copies the catalogue to `dest` as one self-contained database file: SQLite's online
// backup under a single read transaction, so the copy is the state the catalogue had at
// one moment, whatever other connections write or fold in meanwhile, and its header always
// agrees with its length. The catalogue's journal is read, never changed. A journal left
// beside `dest` by an earlier copy of the same name is removed. A file that SQLite can't
// read as a database (nobody can be writing it) is copied as it is, with its journal when
// that is not empty. Busy waits up to 5 s. The copy is written to a temporary file,
// flushed to disk and renamed; on failure nothing is left under `dest`'s name.
Status copy_catalog(const std::filesystem::path& catalog, const std::filesystem::path& dest);

// Test seam: runs while a snapshot holds its read transaction, before any page is copied.
void set_snapshot_hook_for_testing(std::function<void()> hook);

// Writes the catalogue's current state as one self-contained database file at `dest`,
// replacing a file there, as copy_catalog does. A file that SQLite can't read as a
// database is copied byte for byte instead (without its journal).
Status export_catalog(const std::filesystem::path& catalog, const std::filesystem::path& dest);

// Writes the state of the database at `source` (with its journal) to `staged` as one
// self-contained file that passed SQLite's integrity check and is flushed to disk, ready
// to be renamed over the catalogue. Fails on a file SQLite can't read whole.
Status stage_catalog(const std::filesystem::path& source, const std::filesystem::path& staged);

// Folds the catalogue's journal into the catalogue file and empties the journal, so the
// file alone holds every committed change (removing the journal then loses nothing).
// Succeeds without doing anything when there is no catalogue or SQLite can't read it as
// a database; fails when another connection keeps the journal from being emptied.
Status fold_journal(const std::filesystem::path& catalog);

}  // namespace tw::backups
