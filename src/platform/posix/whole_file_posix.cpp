// Interrupted calls are made again: the signals the run takes only set flags, and a file read
// or written whole is no wait that an end has to break.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/whole_file.h"

namespace platform {
namespace {

template <class Call>
auto Retried(Call call) {
  auto done = call();
  while (done < 0 && errno == EINTR) done = call();
  return done;
}

std::string Reason() { return std::strerror(errno); }

// A path's directory and its last name.
struct Split {
  std::string directory;
  std::string base;
};

Split SplitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A directory on a file system that folds case (FAT, a case-folding folder, many network
// shares) finds a name in any case, so a name that is not there yet is compared so too.
bool SameLetters(std::string_view one, std::string_view other) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return one.size() == other.size() &&
         std::equal(one.begin(), one.end(), other.begin(),
                    [&lower](char a, char b) { return lower(a) == lower(b); });
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// How many links a name is followed through, as the system itself follows them.
constexpr int kMostLinks = 40;

}  // namespace

std::optional<std::string> ReadWholeFile(std::string_view name, std::size_t most,
                                         std::string& reason) {
  const std::string path(name);
  int fd = Retried([&path] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) {
    reason = Reason();
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= most) {
    ssize_t got = Retried([fd, &buffer] { return ::read(fd, buffer, sizeof buffer); });
    if (got == 0) break;
    if (got < 0) {
      reason = Reason();
      ::close(fd);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

std::string ReplaceWholeFile(std::string_view name, std::string_view bytes) {
  const std::string path(name);
  const std::string unfinished = path + ".new";
  int fd = Retried([&unfinished] {
    return ::open(unfinished.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  });
  if (fd < 0) return "cannot create " + unfinished + ": " + Reason();
  auto given_up = [&unfinished](const std::string& doing) {
    std::string why = doing + ": " + Reason();
    ::unlink(unfinished.c_str());
    return why;
  };
  for (std::size_t at = 0; at < bytes.size();) {
    ssize_t put = Retried([&] { return ::write(fd, bytes.data() + at, bytes.size() - at); });
    if (put < 0) {
      std::string why = given_up("cannot write " + unfinished);
      ::close(fd);
      return why;
    }
    at += static_cast<std::size_t>(put);
  }
  if (Retried([fd] { return ::fsync(fd); }) != 0) {
    std::string why = given_up("cannot write " + unfinished);
    ::close(fd);
    return why;
  }
  if (::close(fd) != 0 && errno != EINTR) return given_up("cannot write " + unfinished);
  if (::rename(unfinished.c_str(), path.c_str()) != 0) {
    return given_up("cannot rename " + unfinished + " to " + path);
  }
  // The new name on the disk too; should the directory not take the sync, the file is whole all
  // the same, only its name less sure to outlast a power cut.
  int directory = Retried([&path] {
    return ::open(SplitPath(path).directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  });
  if (directory >= 0) {
    Retried([directory] { return ::fsync(directory); });
    ::close(directory);
  }
  return "";
}

bool IsEntryHere(std::string_view name, std::string_view here) {
  struct stat current {};
  if (::stat(".", &current) != 0) return false;
  std::string path(name);
  for (int links = 0; links <= kMostLinks; ++links) {
    Split split = SplitPath(path);
    struct stat directory {};
    if (SameLetters(split.base, here) && ::stat(split.directory.c_str(), &directory) == 0 &&
        SameFile(directory, current)) {
      return true;
    }
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) break;
    char target[PATH_MAX];
    ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) break;
    std::string led_to(target, static_cast<std::size_t>(length));
    path = led_to.starts_with('/') ? led_to : split.directory + "/" + led_to;
  }
  struct stat file {};
  struct stat other {};
  const std::string here_path(here);
  return ::stat(std::string(name).c_str(), &file) == 0 && ::stat(here_path.c_str(), &other) == 0 &&
         SameFile(file, other);
}

}  // namespace platform
