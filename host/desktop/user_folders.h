// The user's own folders the window uses: the home folder, and the pictures folder for the photos the game
// saves, as the desktop names it.
#pragma once

#include <string>

namespace host {

constexpr const char* kPhotosFolderName = "Market Day";

// $HOME, else the account's home folder, without a trailing slash; "" when there is none.
std::string homeFolder();

// "Market Day" in the pictures folder that `xdg-user-dir PICTURES` names, else in ~/Pictures (also when it
// names the home folder itself, which is how the desktop says there is none).
std::string photosFolder();

// A folder as a short note names it: "~/Pictures/Market Day" under the home folder, else as it is.
std::string folderForNote(const std::string& dir);

}  // namespace host
