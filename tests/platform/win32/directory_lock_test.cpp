#include "platform/win32/directory_lock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::DirectoryLock;

DirectoryLock Lock() {
  std::string reason;
  DirectoryLock lock = platform::LockCurrentDirectory(reason);
  EXPECT_EQ(lock == DirectoryLock::kUnavailable, !reason.empty()) << reason;
  return lock;
}

// Two fresh folders; the current directory is given back at the end. Each lock taken here stays
// for the rest of the process, so the folders stay until it ends, and no later folder can take
// their identity.
class TwoFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("morvantic-lock-" + std::to_string(GetCurrentProcessId()));
    first_ = base_ / "first";
    second_ = base_ / "second";
    fs::create_directories(first_);
    fs::create_directories(second_);
    previous_ = fs::current_path();
  }
  void TearDown() override { fs::current_path(previous_); }

  fs::path base_, first_, second_, previous_;
};

TEST_F(TwoFolders, OneLockPerFolderHoweverItIsSpelt) {
  fs::current_path(first_);
  std::wstring name = platform::DirectoryLockName();
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(Lock(), DirectoryLock::kTaken);
  EXPECT_EQ(Lock(), DirectoryLock::kHeldByAnother);

  // The short name of the folder's long one, and another case: the same folder. (Another drive
  // letter for it is tried on the program itself.)
  wchar_t short_path[MAX_PATH];
  DWORD length = GetShortPathNameW(first_.c_str(), short_path, MAX_PATH);
  ASSERT_TRUE(length > 0 && length < MAX_PATH);
  for (std::wstring spelling : {std::wstring(short_path), first_.wstring()}) {
    if (spelling == first_.wstring()) CharLowerW(spelling.data());
    ASSERT_TRUE(SetCurrentDirectoryW(spelling.c_str())) << fs::path(spelling);
    EXPECT_EQ(platform::DirectoryLockName(), name) << fs::path(spelling);
    EXPECT_EQ(Lock(), DirectoryLock::kHeldByAnother) << fs::path(spelling);
  }
}

// A lock of another user's run: it exists, and its rights let no one open it.
TEST_F(TwoFolders, ALockThatMayNotBeOpenedIsHeld) {
  fs::current_path(second_);
  SECURITY_DESCRIPTOR nobody{};
  ACL no_entries{};
  ASSERT_TRUE(InitializeSecurityDescriptor(&nobody, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(InitializeAcl(&no_entries, sizeof no_entries, ACL_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&nobody, TRUE, &no_entries, FALSE));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &nobody, FALSE};
  std::wstring other = L"Global\\" + platform::DirectoryLockName();
  HANDLE held = CreateMutexW(&attributes, FALSE, other.c_str());
  ASSERT_NE(held, nullptr);
  HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, other.c_str());
  if (opened != nullptr) {
    CloseHandle(opened);
    CloseHandle(held);
    GTEST_SKIP() << "the system lets the owner open a mutex that grants no one anything";
  }
  EXPECT_EQ(Lock(), DirectoryLock::kHeldByAnother);
  CloseHandle(held);
}

}  // namespace
