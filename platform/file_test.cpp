// Files: GBK paths, failures, share modes and byte locks between opens and processes.
#include "platform/file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "platform/system.h"
#include "platform/test_directory.h"

namespace platform {
namespace {

using testing::TestDirectory;

// Runs `body` in a child process and returns its exit status.
int InChild(const std::function<int()>& body) {
  // The child leaves with _exit so it never returns into the rest of the test or runs the parent's
  // exit handlers; only the low eight bits of the body's result reach the parent.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that did not exit normally, such as one killed by a signal, reports -1, which matches
  // none of the codes the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Creates the file with a second argument of false, writes `content` at offset 0 and returns the
// still-open file, or null. Checks use EXPECT because gtest allows ASSERT only in functions
// returning void; callers that drop the result close the file at once.
std::unique_ptr<File> MakeFile(const std::string& path, const std::string& content) {
  FileFailure failure;
  auto file = File::Create(path, false, &failure);
  // The enum is cast to int so a failed check prints its numeric failure kind.
  EXPECT_TRUE(file) << static_cast<int>(failure);
  if (file) {
    EXPECT_TRUE(file->WriteAt(0, content.data(), content.size(), &failure));
  }
  return file;
}

// The GBK path uses "\" as a separator. On disk the name must appear under its UTF-8 spelling in
// the native directory, and Path() must report it with "/".
TEST(File, GbkNameIsStoredUnderItsUtf8NameAndBackslashesSeparate) {
  TestDirectory dir;
  std::string path = dir.Gbk() + "\\配置.ini";
  MakeFile(path, "abc");
  // The u8 literal gives the UTF-8 bytes; the cast is needed where such literals are char8_t.
  std::string native = dir.Native() + "/" + reinterpret_cast<const char*>(u8"配置.ini");
  EXPECT_EQ(access(native.c_str(), F_OK), 0);
  EXPECT_EQ(NativePath(path), native);
  FileFailure failure;
  auto file = File::Open(path, FileAccess::Read, ShareMode::DenyNone, &failure);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Path(), dir.Gbk() + "/配置.ini");
}

TEST(File, ReadWriteSeekLengthAndSetLength) {
  TestDirectory dir;
  std::string path = dir.Gbk() + "/f.bin";
  MakeFile(path, "0123456789");
  FileFailure failure;
  auto file = File::Open(path, FileAccess::ReadWrite, ShareMode::DenyNone, &failure);
  ASSERT_TRUE(file);
  char buffer[16] = {};
  size_t done = 0;
  // Asking for 10 bytes at offset 7 of a 10-byte file still succeeds, with the count cut to the 3
  // bytes that exist.
  ASSERT_TRUE(file->ReadAt(7, buffer, 10, &done, &failure));
  EXPECT_EQ(done, 3u);  // short at the end
  EXPECT_EQ(std::string(buffer, done), "789");
  uint64_t end = 0;
  // SeekToEnd both reports the length and moves the position, so the following Write appends and
  // leaves the position at 10 + 2 = 12.
  ASSERT_TRUE(file->SeekToEnd(&end, &failure));
  EXPECT_EQ(end, 10u);
  ASSERT_TRUE(file->Write("ab", 2, &failure));
  EXPECT_EQ(file->Position(), 12u);
  ASSERT_TRUE(file->Seek(0, &failure));
  ASSERT_TRUE(file->Read(buffer, 12, &done, &failure));
  EXPECT_EQ(std::string(buffer, done), "0123456789ab");
  // SetLength shrinks the 12-byte file to 4, which Length must then report.
  ASSERT_TRUE(file->SetLength(4, &failure));
  uint64_t length = 0;
  ASSERT_TRUE(file->Length(&length, &failure));
  EXPECT_EQ(length, 4u);
}

TEST(File, OpenFailuresHaveTheirKinds) {
  TestDirectory dir;
  MakeFile(dir.Gbk() + "/ro.bin", "x");
  FileFailure failure;
  // The distinction between the two not-found kinds rests on the folder: in an existing folder the
  // kind is FileNotFound, and with a missing folder it is BadPath.
  EXPECT_FALSE(File::Open(dir.Gbk() + "/missing.kdb", FileAccess::Read, ShareMode::DenyNone, &failure));
  EXPECT_EQ(failure, FileFailure::FileNotFound);
  EXPECT_FALSE(File::Open(dir.Gbk() + "/nofolder/x.kdb", FileAccess::Read, ShareMode::DenyNone, &failure));
  EXPECT_EQ(failure, FileFailure::BadPath);
  // Opening the directory itself as a file is refused as AccessDenied.
  EXPECT_FALSE(File::Open(dir.Gbk(), FileAccess::Read, ShareMode::DenyNone, &failure));
  EXPECT_EQ(failure, FileFailure::AccessDenied);
  // Create with true on a file that already exists is refused.
  EXPECT_FALSE(File::Create(dir.Gbk() + "/ro.bin", true, &failure));
  EXPECT_EQ(failure, FileFailure::AccessDenied);

  auto file = File::Open(dir.Gbk() + "/ro.bin", FileAccess::Read, ShareMode::DenyNone, &failure);
  ASSERT_TRUE(file);
  // A write through an open made for Read only fails with AccessDenied, not a short write.
  EXPECT_FALSE(file->WriteAt(0, "y", 1, &failure));
  EXPECT_EQ(failure, FileFailure::AccessDenied);
}

// Only regular files open and copy: a pipe would block the open or the copy
// (one that only its owner may read even blocks a read-only open), a device
// would copy without end.
TEST(File, OnlyRegularFilesOpenAndCopy) {
  TestDirectory dir;
  const std::string fifo = dir.Native() + "/pipe";
  // The 0600 pipe is one its owner may read and write. The 0400 pipe below may only be read, which
  // is the case that would block even a read-only open.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string readOnlyFifo = dir.Native() + "/readonly-pipe";
  ASSERT_EQ(mkfifo(readOnlyFifo.c_str(), 0400), 0);
  MakeFile(dir.Gbk() + "/a.jpg", "AAAA");
  FileFailure failure;
  for (const std::string& path : {dir.Gbk() + "/pipe", dir.Gbk() + "/readonly-pipe", std::string("/dev/zero")}) {
    for (FileAccess access : {FileAccess::Read, FileAccess::ReadWrite}) {
      // The failure is reset each time, so a value left from the previous path cannot satisfy the
      // check.
      failure = FileFailure::None;
      EXPECT_FALSE(File::Open(path, access, ShareMode::DenyWrite, &failure)) << path;
      EXPECT_EQ(failure, FileFailure::AccessDenied) << path;
    }
    EXPECT_FALSE(IsRegularFile(path)) << path;
    // The failed copy must not leave a partial target behind, which the next line checks.
    EXPECT_FALSE(CopyFile(path, dir.Gbk() + "/copy.jpg")) << path;
    EXPECT_FALSE(FileExists(dir.Gbk() + "/copy.jpg")) << path;
  }
  EXPECT_FALSE(File::Create(dir.Gbk() + "/pipe", false, &failure));
  EXPECT_EQ(failure, FileFailure::AccessDenied);
  // Neither a pipe nor a device is accepted as a copy target.
  EXPECT_FALSE(CopyFile(dir.Gbk() + "/a.jpg", dir.Gbk() + "/pipe"));
  EXPECT_FALSE(CopyFile(dir.Gbk() + "/a.jpg", "/dev/null"));
  // The pipe must still be a FIFO: the refused Create and CopyFile did not replace it with a
  // regular file.
  struct stat st;
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(IsRegularFile(dir.Gbk() + "/a.jpg"));
  // This copy succeeds because every loop iteration left copy.jpg absent.
  EXPECT_TRUE(CopyFile(dir.Gbk() + "/a.jpg", dir.Gbk() + "/copy.jpg"));
}

// The share mode of a first open against the access and share mode of a second.
TEST(File, ShareModesBetweenOpensAndProcesses) {
  // Each case holds the first open's share mode and access, then the second open's access and
  // share mode, and whether the second open is expected to succeed.
  struct Case {
    ShareMode first;
    FileAccess firstAccess;
    FileAccess second;
    ShareMode secondShare;
    bool allowed;
  } cases[] = {
      {ShareMode::DenyNone, FileAccess::ReadWrite, FileAccess::ReadWrite, ShareMode::DenyNone, true},
      {ShareMode::Exclusive, FileAccess::Read, FileAccess::Read, ShareMode::DenyNone, false},
      {ShareMode::DenyWrite, FileAccess::Read, FileAccess::Read, ShareMode::DenyNone, true},
      {ShareMode::DenyWrite, FileAccess::Read, FileAccess::ReadWrite, ShareMode::DenyNone, false},
      {ShareMode::DenyRead, FileAccess::ReadWrite, FileAccess::Read, ShareMode::DenyNone, false},
      // The second open's own share mode must also admit the first open's access.
      {ShareMode::DenyNone, FileAccess::ReadWrite, FileAccess::Read, ShareMode::DenyWrite, false},
      {ShareMode::DenyNone, FileAccess::Read, FileAccess::Read, ShareMode::DenyWrite, true},
      {ShareMode::DenyNone, FileAccess::Read, FileAccess::Read, ShareMode::Exclusive, false},
  };
  TestDirectory dir;
  std::string path = dir.Gbk() + "/shared.kdb";
  MakeFile(path, "data");
  for (const Case& c : cases) {
    // The case index, computed from the pointer difference, labels any failure.
    SCOPED_TRACE(&c - cases);
    FileFailure failure;
    auto first = File::Open(path, c.firstAccess, c.first, &failure);
    ASSERT_TRUE(first);
    // In this process.
    auto second = File::Open(path, c.second, c.secondShare, &failure);
    EXPECT_EQ(second != nullptr, c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(failure, FileFailure::SharingViolation);
    }
    // The second open is closed before forking, so the child competes with `first` alone.
    second.reset();
    // In another process.
    int status = InChild([&] {
      FileFailure childFailure;
      auto other = File::Open(path, c.second, c.secondShare, &childFailure);
      if (other) return 0;
      return childFailure == FileFailure::SharingViolation ? 1 : 2;
    });
    EXPECT_EQ(status, c.allowed ? 0 : 1);
  }
  // Once the denying open is closed, the file opens again.
  {
    FileFailure failure;
    // This exclusive open is closed at the end of the block, and the loop's `first` was closed at
    // the end of its last iteration. The open after the block therefore has no competitor.
    auto exclusive = File::Open(path, FileAccess::ReadWrite, ShareMode::Exclusive, &failure);
    ASSERT_TRUE(exclusive);
  }
  FileFailure failure;
  EXPECT_TRUE(File::Open(path, FileAccess::ReadWrite, ShareMode::Exclusive, &failure));
}

TEST(File, ByteLocksConflictBetweenOpensAndProcesses) {
  TestDirectory dir;
  std::string path = dir.Gbk() + "/locks.kdb";
  MakeFile(path, std::string(64, 'x'));
  FileFailure failure;
  auto a = File::Open(path, FileAccess::ReadWrite, ShareMode::DenyNone, &failure);
  // Both opens belong to one process, so these checks show that locks conflict between opens and
  // not only between processes. The second open is read-only yet may still lock.
  auto b = File::Open(path, FileAccess::Read, ShareMode::DenyNone, &failure);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->Lock(16, 1, &failure));
  EXPECT_FALSE(b->Lock(16, 1, &failure));
  EXPECT_EQ(failure, FileFailure::LockViolation);
  // A whole-file lock overlaps byte 16 and fails for the same reason as the single byte.
  EXPECT_FALSE(b->Lock(0, WholeFileLockLength, &failure));
  EXPECT_EQ(failure, FileFailure::LockViolation);
  // Byte 17 is next to byte 16 but does not overlap it, so this lock succeeds.
  EXPECT_TRUE(b->Lock(17, 1, &failure));
  // The same open cannot lock an overlapping range twice, nor unlock what it does not hold.
  EXPECT_FALSE(a->Lock(16, 1, &failure));
  EXPECT_EQ(failure, FileFailure::LockViolation);
  EXPECT_FALSE(a->Unlock(20, 1, &failure));

  // In the child, byte 16 is held by `a` and 17 by `b`, while 18 is free. Each early return code 3
  // to 6 names the step that went wrong.
  int status = InChild([&] {
    FileFailure childFailure;
    auto c = File::Open(path, FileAccess::ReadWrite, ShareMode::DenyNone, &childFailure);
    if (!c) return 3;
    if (c->Lock(16, 1, &childFailure)) return 4;
    if (childFailure != FileFailure::LockViolation) return 5;
    return c->Lock(18, 1, &childFailure) ? 0 : 6;
  });
  EXPECT_EQ(status, 0);

  // Once `a` releases byte 16, `b` can take it.
  ASSERT_TRUE(a->Unlock(16, 1, &failure));
  EXPECT_TRUE(b->Lock(16, 1, &failure));
  // Closing an open releases its locks.
  b.reset();
  // Byte 17 was held by `b`, and only closing `b` frees it for `a`.
  EXPECT_TRUE(a->Lock(17, 1, &failure));
  // The child must see `a`'s new lock on byte 17 as a LockViolation.
  EXPECT_EQ(InChild([&] {
              FileFailure childFailure;
              auto c = File::Open(path, FileAccess::ReadWrite, ShareMode::DenyNone, &childFailure);
              return c && !c->Lock(17, 1, &childFailure) && childFailure == FileFailure::LockViolation ? 0 : 1;
            }),
            0);
}

TEST(File, InjectedFaultsReachTheCaller) {
  TestDirectory dir;
  std::string path = dir.Gbk() + "/f.bin";
  auto file = MakeFile(path, "0123456789");
  // The hook cuts every read to 2 bytes and fails every write with DiskFull; other operations pass
  // unchanged.
  SetFileFaultHook([](FileOperation op, const std::string&, uint64_t, size_t* length) {
    if (op == FileOperation::Read) *length = 2;
    return op == FileOperation::Write ? FileFailure::DiskFull : FileFailure::None;
  });
  char buffer[8];
  size_t done = 0;
  FileFailure failure;
  // A shortened read is still a success, with the count reduced from 8 to 2.
  EXPECT_TRUE(file->ReadAt(0, buffer, 8, &done, &failure));
  EXPECT_EQ(done, 2u);
  EXPECT_FALSE(file->WriteAt(0, "x", 1, &failure));
  EXPECT_EQ(failure, FileFailure::DiskFull);
  // Every check above is an EXPECT, so the hook is always removed here and cannot reach later
  // tests.
  SetFileFaultHook(nullptr);
}

TEST(File, CopyDeleteMoveAndFullPath) {
  TestDirectory dir;
  std::string a = dir.Gbk() + "\\图片.jpg";
  std::string b = dir.Gbk() + "\\b.jpg";
  MakeFile(a, "AAAA");
  MakeFile(b, "BB");
  // The copy replaces b's 2 bytes with a's 4, which the length check below confirms.
  EXPECT_TRUE(CopyFile(a, b));  // overwrites
  FileFailure failure;
  uint64_t length = 0;
  File::Open(b, FileAccess::Read, ShareMode::DenyNone, &failure)->Length(&length, &failure);
  EXPECT_EQ(length, 4u);
  EXPECT_FALSE(CopyFile(a, a));
  EXPECT_FALSE(CopyFile(dir.Gbk() + "\\none", b));
  // MoveFile refuses an existing target and leaves the source in place.
  EXPECT_FALSE(MoveFile(a, b));  // target exists
  EXPECT_TRUE(FileExists(a));
  EXPECT_TRUE(MoveFile(a, dir.Gbk() + "\\c.jpg"));
  EXPECT_FALSE(FileExists(a));
  // Replacing takes the new content under the old name and leaves no source.
  std::string c = dir.Gbk() + "\\c.jpg";
  MakeFile(b, "BBBBBB");
  // Source c replaces target b: b's 6 bytes give way to c's 4, and c no longer exists.
  EXPECT_TRUE(ReplaceFile(c, b));
  EXPECT_FALSE(FileExists(c));
  File::Open(b, FileAccess::Read, ShareMode::DenyNone, &failure)->Length(&length, &failure);
  EXPECT_EQ(length, 4u);
  // Here b is the source, so it is gone afterwards; that makes the next ReplaceFile fail for want
  // of a source.
  EXPECT_TRUE(ReplaceFile(b, dir.Gbk() + "\\配置.ini"));  // a missing target is made
  EXPECT_FALSE(ReplaceFile(b, c));                        // no source
  MakeFile(b, "BB");
  EXPECT_TRUE(DeleteFile(b));
  // A second delete of the same file fails.
  EXPECT_FALSE(DeleteFile(b));
  EXPECT_TRUE(CreateDirectory(dir.Gbk() + "\\data"));
  EXPECT_TRUE(IsDirectory(dir.Gbk() + "/data"));
  // DeleteFile refuses a directory.
  EXPECT_FALSE(DeleteFile(dir.Gbk() + "/data"));

  // ".." removes the "b" before it, "." is dropped, and the doubled backslash counts as one
  // separator.
  EXPECT_EQ(FullPath("/a/b/../c/./d\\\\e"), "/a/c/d/e");
  // ".." at the root stays at the root.
  EXPECT_EQ(FullPath("/.."), "/");
  EXPECT_EQ(FullPath("/x/\x81\x5C"), "/x/\x81\x5C");  // 0x5C trail byte is no separator
  char* cwd = getcwd(nullptr, 0);
  // A relative path is resolved against the working directory, whose native UTF-8 name is
  // converted to GBK.
  EXPECT_EQ(FullPath("rel\\x.kdb"), Utf8ToGbk(cwd) + "/rel/x.kdb");
  // getcwd with a null buffer allocates the result with malloc, so it must be freed.
  free(cwd);
  EXPECT_EQ(FullPath(""), "");
}

// A copy into a new file never writes through what is at the target already:
// a file, a symbolic link to a file outside, a dangling link.
TEST(File, CopyToNewFileCreatesOnlyANewFile) {
  TestDirectory dir;
  const std::string source = dir.Gbk() + "/source.bmp";
  MakeFile(source, "PICTURE");
  MakeFile(dir.Gbk() + "/victim.txt", "victim");
  MakeFile(dir.Gbk() + "/taken.bmp", "old");
  // link.bmp points at a file holding other content, while dangling.bmp points at a name that does
  // not exist.
  ASSERT_EQ(symlink((dir.Native() + "/victim.txt").c_str(), (dir.Native() + "/link.bmp").c_str()), 0);
  ASSERT_EQ(symlink((dir.Native() + "/nowhere.txt").c_str(), (dir.Native() + "/dangling.bmp").c_str()), 0);
  auto content = [&](const std::string& name) {
    std::ifstream in(dir.Native() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const char* target : {"link.bmp", "dangling.bmp", "taken.bmp"}) {
    // Each target is refused, whether it is a link to a file, a dangling link or a plain existing
    // file.
    EXPECT_FALSE(CopyToNewFile(source, dir.Gbk() + "/" + target)) << target;
  }
  EXPECT_EQ(content("victim.txt"), "victim");
  EXPECT_EQ(content("taken.bmp"), "old");
  // The dangling link was not followed to create the file it names.
  EXPECT_FALSE(FileExists(dir.Gbk() + "/nowhere.txt"));
  // A missing source leaves no new file behind.
  EXPECT_FALSE(CopyToNewFile(dir.Gbk() + "/none.bmp", dir.Gbk() + "/new.bmp"));
  EXPECT_FALSE(FileExists(dir.Gbk() + "/new.bmp"));
  EXPECT_TRUE(CopyToNewFile(source, dir.Gbk() + "/new.bmp"));
  EXPECT_EQ(content("new.bmp"), "PICTURE");
  EXPECT_TRUE(ProcessExists(ProcessId()));
  // IsSymbolicLink looks at the link itself, so a link with no target still counts.
  EXPECT_TRUE(IsSymbolicLink(dir.Gbk() + "/dangling.bmp"));
  EXPECT_FALSE(IsSymbolicLink(dir.Gbk() + "/taken.bmp"));
}

}  // namespace
}  // namespace platform
