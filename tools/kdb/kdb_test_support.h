// What the kdb tests share: running a shell command line with its output
// collected from files, and running the kdb binary in a test folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "database/database.h"
#include "platform/test_directory.h"

namespace kdbtest {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Quotes a word for the shell.
inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KdbToolTest : public ::testing::Test {
 protected:
  void TearDown() override { database::CloseAll(); }

  // Runs a shell command line; its output is collected from files.
  Result Shell(const std::string& command) {
    const std::string base = directory_.Native() + "/.run";
    const std::string line = "(" + command + ") >" + Quote(base + ".out") + " 2>" + Quote(base + ".err") +
                             "; echo $? >" + Quote(base + ".status");
    std::system(line.c_str());
    return Result{std::atoi(ReadAll(base + ".status").c_str()), ReadAll(base + ".out"), ReadAll(base + ".err")};
  }
  // kdb runs with the test folder as its home, so that no settings of the
  // person running the tests reach it.
  // `environment` holds further NAME=VALUE words for kdb's environment.
  Result Kdb(const std::string& arguments, const std::string& environment = "") {
    return Shell(KdbCommandLine(environment) + " " + arguments);
  }
  std::string KdbCommandLine(const std::string& environment = "") const {
    return "env -u TAVRIC_DB_PASSWORD HOME=" + Quote(directory_.Native()) + " XDG_CONFIG_HOME= " + environment + " " +
           Quote(std::string(TAVRIC_BIN_DIR) + "/kdb");
  }
  // A file in the test folder, named in UTF-8 as on the command line.
  std::string File(const std::string& utf8Name) const { return directory_.Native() + "/" + utf8Name; }

  platform::testing::TestDirectory directory_;
};

}  // namespace kdbtest
