// Rewriting a file in place, safely: the new bytes go to a temporary file in
// the same folder, which is flushed to disk and then renamed over the
// original, so that at every moment the file's name holds either all of its
// old bytes or all of its new ones. Whatever fails on the way (a full disk,
// a folder that cannot be written) leaves the original exactly as it was.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class FileRewrite {
  public:
    // Opens the temporary file beside path (the file a symbolic link names,
    // so that the link stays a link). Failed() says whether that worked.
    explicit FileRewrite(const std::string& path);
    ~FileRewrite(); // without Commit, the temporary file goes
    FileRewrite(const FileRewrite&) = delete;
    FileRewrite& operator=(const FileRewrite&) = delete;

    // The next bytes of the new text, as they come.
    void Write(std::string_view bytes);

    enum class Outcome { Rewritten, Unchanged, Failed };
    // Puts the new text in place: flushed, given the original's mode (and
    // owner and group, where that is permitted), renamed over it. With a
    // backup suffix, the old file stays under its name plus the suffix. A
    // text equal to the old one byte for byte changes nothing at all, the
    // file's times included.
    Outcome Commit(std::string_view backupSuffix = {});
    // Drops the new text; the original stays as it was.
    void Abort();

    bool Failed() const { return !error_.empty(); }
    // What failed, for a message ("No space left on device").
    const std::string& Error() const { return error_; }

  private:
    void Open(const std::string& path);
    void Fail(const char* what);
    void Compare(std::string_view bytes);

    std::string target_; // the file to replace
    std::string temp_;   // the new text's file while it is written
    int fd_ = -1;
    std::FILE* original_ = nullptr; // read alongside, to find an unchanged text
    bool same_ = true;              // every byte written so far equals the original's
    std::string error_;
};
