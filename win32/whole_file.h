// Reading a file the user picked, whole, as the insert commands do.
#pragma once

#include <string>

// The whole file's bytes. It is opened for reading with others denied
// writing, so no other program changes it while it is read. A file that
// cannot be opened or read throws, with the message the error box shows
// ("ファイル <name> は開けません").
std::string ReadWholeFile(const std::string& fileName);
