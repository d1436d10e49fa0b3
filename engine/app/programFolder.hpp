#pragma once
// The folder the running program's executable lives in, for finding the files installed beside it.

#include <filesystem>

namespace engine {

// Empty when it cannot be told.
std::filesystem::path executableFolder();

} // namespace engine
