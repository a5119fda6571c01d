#include "platform/host_state_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/json.h"
#include "platform/log.h"

namespace platform {

core::Json readHostStateFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  try {
    return core::Json::parse(text.str());
  } catch (const std::exception& e) {
    log(LogLevel::error, "host", "Unreadable state file " + file.string() + ": " + e.what());
    return nullptr;
  }
}

void writeHostStateFile(const std::filesystem::path& file, const core::Json& document) {
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  std::string text = document.dump(2);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot write " + tmp.string());
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      throw std::system_error(e, std::generic_category(), "Cannot write " + tmp.string());
    }
    done += size_t(n);
  }
  ::close(fd);
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    throw std::system_error(errno, std::generic_category(), "Cannot replace " + file.string());
  }
}

}  // namespace platform
