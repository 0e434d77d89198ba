#pragma once

#include <string>
#include <string_view>

// The image cache's folder is emptied at every start: copies left by an earlier run belong to
// no one. The folder comes from the settings ("Home Path"), so before anything is deleted it
// must really lie inside the user's data folder: a home path that is "/", a link to elsewhere,
// or a folder of the person's own documents never loses a file. Links inside the folder are
// removed as links; what they point at stays.

enum class UI_CacheCleanup {
    NoCache,     // no home path: there is no cache and nothing is looked at
    Emptied,     // the folder was deleted (or was not there)
    OutsideData, // it resolves outside the user's data folder: left alone, and no cache
                 // is made there
    Failed,      // something in it could not be deleted
};

// The user's data folder of the program: $XDG_DATA_HOME/quillmark, else
// $HOME/.local/share/quillmark; empty when neither gives an absolute folder.
std::string UI_UserDataFolder();

// Deletes the cache folder under `homePath` when it lies inside `dataFolder` once every link
// above it is resolved (the folder itself is not followed: a link there is removed as a link).
UI_CacheCleanup UI_CleanImageCacheFolder(std::string_view homePath, std::string_view dataFolder);
