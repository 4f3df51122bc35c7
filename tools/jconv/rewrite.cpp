#include "tools/jconv/rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder's entries reach the disk only when the folder itself is flushed.
void FlushFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

FileRewrite::FileRewrite(const std::string& path) {
    Open(path);
}

void FileRewrite::Open(const std::string& path) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return Fail(std::strerror(errno));
    target_ = resolved;
    struct stat info {};
    if (stat(target_.c_str(), &info) != 0) return Fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Fail("not a regular file");
    original_ = std::fopen(target_.c_str(), "rb");
    if (!original_) return Fail(std::strerror(errno));
    // Hidden, beside the file, so that the rename stays within one file system.
    const std::size_t slash = target_.rfind('/');
    temp_ = FolderOf(target_) + "/." + target_.substr(slash + 1) + ".jconv-XXXXXX";
    std::vector<char> name(temp_.begin(), temp_.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) {
        temp_.clear();
        return Fail(std::strerror(errno));
    }
    temp_ = name.data();
}

FileRewrite::~FileRewrite() {
    Abort();
}

void FileRewrite::Fail(const char* what) {
    if (error_.empty()) error_ = what;
}

void FileRewrite::Compare(std::string_view bytes) {
    char buffer[1 << 14];
    while (same_ && !bytes.empty()) {
        const std::size_t want = std::min(bytes.size(), sizeof buffer);
        const std::size_t got = std::fread(buffer, 1, want, original_);
        same_ = got == want && std::memcmp(buffer, bytes.data(), got) == 0;
        bytes.remove_prefix(want);
    }
}

void FileRewrite::Write(std::string_view bytes) {
    if (Failed()) return;
    if (same_) Compare(bytes);
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail(std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

FileRewrite::Outcome FileRewrite::Commit(std::string_view backupSuffix) {
    if (Failed()) {
        Abort();
        return Outcome::Failed;
    }
    if (same_ && std::fgetc(original_) == EOF) {
        Abort();
        return Outcome::Unchanged;
    }
    struct stat info {};
    if (fstat(fileno(original_), &info) != 0) Fail(std::strerror(errno));
    if (!Failed() && fchmod(fd_, info.st_mode & 07777) != 0) Fail(std::strerror(errno));
    // Only root may give a file away; then the group alone, where the user
    // is in it; else the file is the user's, as any file they write.
    if (!Failed() && fchown(fd_, info.st_uid, info.st_gid) != 0) {
        [[maybe_unused]] const int ignored = fchown(fd_, static_cast<uid_t>(-1), info.st_gid);
    }
    if (!Failed() && fsync(fd_) != 0) Fail(std::strerror(errno));
    if (close(fd_) != 0) Fail(std::strerror(errno));
    fd_ = -1;
    // The old file gains a second, hidden name before the new one takes its
    // name, and that name becomes the backup's last: the name never stands
    // empty, and a backup of an earlier run goes only when this one is made.
    const std::string old = backupSuffix.empty() ? "" : temp_ + ".old";
    if (!Failed() && !old.empty() && link(target_.c_str(), old.c_str()) != 0) {
        Fail(std::strerror(errno));
    }
    if (!Failed() && rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail(std::strerror(errno));
        if (!old.empty()) unlink(old.c_str());
    } else if (!Failed()) {
        temp_.clear();
        if (!old.empty() &&
            rename(old.c_str(), (target_ + std::string(backupSuffix)).c_str()) != 0) {
            Fail(std::strerror(errno));
            // The old file back under its own name, as it was.
            rename(old.c_str(), target_.c_str());
        }
    }
    if (Failed()) {
        Abort();
        return Outcome::Failed;
    }
    FlushFolder(FolderOf(target_));
    Abort();
    return Outcome::Rewritten;
}

void FileRewrite::Abort() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    if (original_) std::fclose(original_);
    original_ = nullptr;
}
