// FileRewrite: a file rewritten in place keeps its mode, owner and links, an
// unchanged text touches nothing, and a rewrite that fails on the way (a
// write past the file size limit, as on a full disk) leaves the file and its
// folder as they were.
#include "tools/jconv/rewrite.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class Folder {
  public:
    Folder() {
        char name[] = "/tmp/rewrite-test-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~Folder() { fs::remove_all(path_); }
    fs::path operator/(const char* name) const { return path_ / name; }
    // The names in it, hidden ones included.
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(path_), {}));
    }

  private:
    fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct stat StatOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

FileRewrite::Outcome Rewrite(const fs::path& path, const std::string& bytes,
                             std::string_view backup = {}) {
    FileRewrite rewrite(path);
    EXPECT_FALSE(rewrite.Failed()) << rewrite.Error();
    // In two pieces, as a conversion writes them.
    rewrite.Write(std::string_view(bytes).substr(0, bytes.size() / 2));
    rewrite.Write(std::string_view(bytes).substr(bytes.size() / 2));
    return rewrite.Commit(backup);
}

} // namespace

TEST(FileRewrite, PutsTheNewTextInPlaceWithTheFilesModeAndOwner) {
    Folder folder;
    const fs::path file = folder / "a.txt";
    WriteFile(file, "old text\n");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // Root may give the file away, and the rewrite must give it back.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(Rewrite(file, "new text, longer than the old\n"), FileRewrite::Outcome::Rewritten);
    EXPECT_EQ(ReadFile(file), "new text, longer than the old\n");
    const struct stat info = StatOf(file);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    EXPECT_EQ(folder.Entries(), 1u) << "a temporary file was left";
}

TEST(FileRewrite, AnUnchangedTextTouchesNothing) {
    Folder folder;
    const fs::path file = folder / "a.txt";
    WriteFile(file, "same text\n");
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), past, 0), 0);
    const struct stat before = StatOf(file);

    EXPECT_EQ(Rewrite(file, "same text\n"), FileRewrite::Outcome::Unchanged);
    const struct stat after = StatOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(folder.Entries(), 1u);
    // A text that only begins like the old one, or is only its beginning,
    // is a change.
    EXPECT_EQ(Rewrite(file, "same text\nand more"), FileRewrite::Outcome::Rewritten);
    EXPECT_EQ(Rewrite(file, "same"), FileRewrite::Outcome::Rewritten);
    EXPECT_EQ(ReadFile(file), "same");
}

TEST(FileRewrite, KeepsTheOldFileUnderTheBackupSuffix) {
    Folder folder;
    const fs::path file = folder / "a.txt";
    WriteFile(file, "first\n");
    WriteFile(folder / "a.txt.bak", "an older backup\n");
    EXPECT_EQ(Rewrite(file, "second\n", ".bak"), FileRewrite::Outcome::Rewritten);
    EXPECT_EQ(ReadFile(file), "second\n");
    EXPECT_EQ(ReadFile(folder / "a.txt.bak"), "first\n");
    EXPECT_EQ(folder.Entries(), 2u);
}

TEST(FileRewrite, RewritesWhatASymbolicLinkNamesAndKeepsTheLink) {
    Folder folder;
    WriteFile(folder / "real.txt", "old\n");
    fs::create_symlink("real.txt", folder / "link.txt");
    EXPECT_EQ(Rewrite(folder / "link.txt", "new\n"), FileRewrite::Outcome::Rewritten);
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadFile(folder / "real.txt"), "new\n");
}

TEST(FileRewrite, AFailedWriteOrNoCommitLeavesTheFileAsItWas) {
    Folder folder;
    const fs::path file = folder / "a.txt";
    const std::string old(100, 'o');
    WriteFile(file, old);
    const struct stat before = StatOf(file);

    {
        // Never committed.
        FileRewrite rewrite(file);
        rewrite.Write("new");
    }
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_EQ(folder.Entries(), 1u);

    // A file size limit makes a write fail as a full disk does, with EFBIG
    // once the signal it would raise is ignored.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    FileRewrite::Outcome outcome;
    std::string error;
    {
        FileRewrite rewrite(file);
        struct rlimit small = saved;
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        rewrite.Write(std::string(10000, 'n'));
        outcome = rewrite.Commit(".bak");
        error = rewrite.Error();
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(outcome, FileRewrite::Outcome::Failed);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_EQ(StatOf(file).st_ino, before.st_ino);
    EXPECT_EQ(folder.Entries(), 1u) << "a temporary file or a backup was left";

    // A file that is not there, or no file.
    EXPECT_TRUE(FileRewrite(folder / "missing.txt").Failed());
    EXPECT_EQ(FileRewrite(folder / "missing.txt").Error(), "No such file or directory");
    fs::create_directory(folder / "sub");
    EXPECT_EQ(FileRewrite(folder / "sub").Error(), "not a regular file");
}
