#pragma once
#include <string>

namespace engine {

// Player data belongs to the player's account alone: its files are made readable and writable by
// the owner only, its folders enterable by the owner only, whatever the process's umask allows.
inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kPrivateFolderMode = 0700;

// Creates the folder and its missing parents, each private. A folder that exists keeps its mode
// (it may be one the user chose). False with the reason when it cannot be made.
bool CreatePrivateFolders(const std::string& folder, std::string* error = nullptr);

// open(2) whose file, when it is created, is private; close-on-exec.
int OpenPrivateFile(const std::string& path, int flags);

// Appends the bytes to the file, creating it private; false when not all of them were written.
bool AppendToPrivateFile(const std::string& path, const std::string& bytes);

// Takes group and other access off an existing file the game owns (one an earlier build left
// readable to all). A symbolic link is left alone, never its target. True when the file is private
// now or is not there.
bool RestrictFileToOwner(const std::string& path);

// For files a library creates with its own mode (SQLite's database, which its -wal and -shm files
// copy): makes the file empty and private when it is missing, else restricts it and those side
// files. False with the reason when the file cannot be made.
bool PrepareDatabaseFile(const std::string& path, std::string* error = nullptr);

// A database file with nothing in it yet: empty, and no write-ahead log beside it holds frames.
// Its set-up writes no player data, so it may skip the syncs of each step and make the result
// durable once at the end (SyncFileAndFolder).
bool IsEmptyDatabaseFile(const std::string& path);

// Flushes the file and the folder that names it to the disk; false when either cannot be.
bool SyncFileAndFolder(const std::string& path);

}  // namespace engine
