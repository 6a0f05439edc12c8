#pragma once
// Runs a quill-host program the way people do, collecting what it prints.
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct HostResult {
  int code;
  std::string output;  // stdout and stderr
};

inline HostResult RunHostProgram(const std::string& program, const std::string& args) {
  std::string command = program + " --quiet " + args + " 2>&1";
  HostResult r{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
  int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A fresh folder under /tmp for a test's files, removed with everything in it.
class ScratchFolder {
public:
  ScratchFolder() {
    char pattern[] = "/tmp/quill-host-test-XXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
  }
  ~ScratchFolder() {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Ok() const { return !dir_.empty(); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }

private:
  std::string dir_;
};
