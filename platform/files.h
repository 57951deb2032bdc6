#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// "NAME.tmpPID-N": a name of its own for a temporary file beside NAME, new
// for every call in this process.
std::string tempNameFor(std::string_view name);
// True for a name that tempNameFor(name) gives, in this process or another.
bool isTempNameFor(std::string_view name, std::string_view candidate);

// The folder a path names its file in ("." for a bare name) and the file's
// own name.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// Creates a new temporary file beside `name` in the open folder, exclusively
// and without following a link: `flags` are added to O_CREAT | O_EXCL. The
// descriptor, or -1 with errno; `tmp` gets the name it was made under.
int openTempBeside(int folder, std::string_view name, int flags, unsigned mode, std::string* tmp);

// Writes the file at `path` whole, without following a link of that name:
// `write` fills a new temporary file beside it (created exclusively), which
// then replaces the name. A link there is replaced, never written through.
// False when a step fails; the old file is then left as it was and the
// temporary file removed.
bool writeReplacing(const std::string& path, const std::function<bool(int fd)>& write);

// Writes all of `size` bytes to `fd`; false on an error.
bool writeAll(int fd, const void* data, size_t size);

}  // namespace plat
